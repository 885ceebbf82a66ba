/*
 * Reads and rewrites the schedule file under an exclusive flock on a separate lock file. Read and
 * Edit take the lock, then use LoadLocked and SaveLocked, which rely on the caller holding it. The
 * lock sits on its own file because saving replaces the schedule by a rename, and a lock on the
 * old file would not guard the new one.
 */
#include "notifications/ScheduleFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/Log.h"
#include "store/MoveAside.h"

namespace gemglide {

namespace {

namespace fs = std::filesystem;

const std::string kTag = "LocalNotifications-------";

// The lock file's descriptor, held (and the lock with it) until destroyed.
class FileLock {
 public:
  // On failure error is filled and _fd stays or becomes -1, so callers must ask Held before going
  // on. O_CLOEXEC matters because a child that inherited the descriptor would keep the lock after
  // this process closed it.
  FileLock(const fs::path& path, std::string& error) {
    _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_fd < 0) {
      error = "cannot open " + path.string() + ": " + std::strerror(errno);
      return;
    }
    int rc = 0;
    do {
      // Waits without a time limit for another holder; a signal only restarts the wait.
      rc = ::flock(_fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      error = "cannot lock " + path.string() + ": " + std::strerror(errno);
      ::close(_fd);
      _fd = -1;
    }
  }
  ~FileLock() {
    if (_fd >= 0) ::close(_fd);  // closing drops the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return _fd >= 0; }

 private:
  int _fd = -1;
};

// write may take only part of the text. With 5000 bytes and a first write of 4096, the next one
// starts at offset 4096 and asks for 904.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SyncFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Syncing the folder makes the rename itself durable. A failure is not reported, since the new
  // file is already in place.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// _path is built from _dir, not from the moved parameter, so _dir must stay declared before _path.
ScheduleFile::ScheduleFile(fs::path dataDir) : _dir(std::move(dataDir)), _path(_dir / FileName) {}

ScheduleFile::Loaded ScheduleFile::LoadLocked() const {
  Loaded loaded;
  std::error_code ec;
  // No file and no error code means an empty schedule. An error code makes the load fail, so that
  // Edit does not write an empty schedule over a file it could not look at.
  if (!fs::exists(_path, ec)) {
    if (ec) {
      loaded.ok = false;
      loaded.error = "cannot look for " + _path.string() + ": " + ec.message();
    }
    return loaded;
  }
  std::ifstream in(_path, std::ios::binary);
  if (!in) {
    loaded.ok = false;
    loaded.error = "cannot read " + _path.string();
    return loaded;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    // Broken JSON and valid JSON that is not a schedule both throw, and both end in the catch
    // below.
    loaded.schedule = ScheduleFromJson(nlohmann::json::parse(text.str()));
    return loaded;
  } catch (const std::exception& e) {
    loaded.damage = e.what();
  }
  // Not a schedule we can use: keep it for a look by hand and start afresh.
  loaded.schedule = NotificationSchedule{};
  std::string why;
  loaded.movedAside = MoveAside(_path, &why);
  if (loaded.movedAside) {
    Log::Warning(kTag, _path.string() + " is not a usable schedule (" + loaded.damage + "); moved aside to " +
                           loaded.movedAside->string() + ", starting an empty schedule");
  } else {
    // With ok false Edit stops here, so the unusable file is not overwritten.
    loaded.ok = false;
    loaded.error = _path.string() + " is not a usable schedule (" + loaded.damage + ") and cannot be moved aside: " + why;
  }
  return loaded;
}

bool ScheduleFile::SaveLocked(const NotificationSchedule& schedule, std::string& error) const {
  // The temporary file is in the same folder so that the rename stays within one file system and
  // replaces the old file in one step. Its fixed name is shared by all writers, which is why the
  // lock is needed.
  const fs::path temp = _path.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = ScheduleToJson(schedule).dump(2) + "\n";
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close may change errno, so the cause is saved first.
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    error = "cannot write " + temp.string() + ": " + std::strerror(savedErrno);
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  std::error_code ec;
  fs::rename(temp, _path, ec);
  if (ec) {
    error = "cannot replace " + _path.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  SyncFolder(_dir);
  return true;
}

ScheduleFile::Loaded ScheduleFile::Read() const {
  std::error_code ec;
  // The lock file cannot be created in a folder that does not exist, and reading should not create
  // one.
  if (!fs::exists(_dir, ec) && !ec) return Loaded{};  // no data folder yet: nothing scheduled
  std::string error;
  FileLock lock(_dir / LockName, error);
  if (!lock.Held()) {
    Loaded failed;
    failed.ok = false;
    failed.error = error;
    return failed;
  }
  return LoadLocked();
}

// change runs while the lock is held and must not call Read or Edit on the same folder: each opens
// the lock file anew, and flock would then wait for this very process.
bool ScheduleFile::Edit(const std::function<bool(NotificationSchedule&)>& change, std::string& error,
                        Loaded* loadedOut) const {
  std::error_code ec;
  // A failure here is not checked, because opening the lock file then fails and gives the error.
  fs::create_directories(_dir, ec);
  FileLock lock(_dir / LockName, error);
  if (!lock.Held()) return false;
  Loaded loaded = LoadLocked();
  if (!loaded.ok) {
    error = loaded.error;
    if (loadedOut) *loadedOut = std::move(loaded);
    return false;
  }
  bool ok = true;
  // A schedule that was moved aside is written again even when unchanged,
  // so the file is a sound one from now on.
  if (change(loaded.schedule) || loaded.movedAside) ok = SaveLocked(loaded.schedule, error);
  if (loadedOut) *loadedOut = std::move(loaded);
  return ok;
}

}  // namespace gemglide
