#include "store/BackgroundSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/Log.h"

namespace gemglide {

namespace {
const char* const kTag = "BackgroundSync-------";
}

BackgroundSync::BackgroundSync(std::filesystem::path file) : _file(std::move(file)), _thread([this] { Run(); }) {}

BackgroundSync::~BackgroundSync() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _changed.notify_all();
  _thread.join();
}

void BackgroundSync::Request() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_requested;
  }
  _changed.notify_all();
}

void BackgroundSync::WaitUntilSynced() {
  std::unique_lock<std::mutex> lock(_mutex);
  const std::uint64_t target = _requested;
  _changed.wait(lock, [&] { return _served >= target; });
}

std::uint64_t BackgroundSync::SyncsRun() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _syncs;
}

void BackgroundSync::Run() {
  std::unique_lock<std::mutex> lock(_mutex);
  for (;;) {
    _changed.wait(lock, [&] { return _stopping || _requested > _served; });
    if (_requested == _served) return;  // stopping, and nothing is left to sync
    const std::uint64_t target = _requested;
    lock.unlock();
    // Opened afresh each time: the file may have been removed and made
    // again since (the log goes away when the database closes).
    const int fd = ::open(_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      if (::fdatasync(fd) != 0) {
        Log::Warning(kTag, "cannot sync " + _file.string() + " to the disk: " + std::strerror(errno));
      }
      ::close(fd);
    }
    lock.lock();
    _served = target;
    ++_syncs;
    _changed.notify_all();
  }
}

}  // namespace gemglide
