/*
 * Takes an exclusive flock on a file in the data folder without waiting, and ties it to the life
 * of the returned object. Acquire locks the file before it writes its own process id; when another
 * process holds the lock, it reads the id already there through HolderOf.
 */
#include "store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/DataFolder.h"

namespace gemglide {

namespace {

// The process id the holder wrote, or "" when there is none.
std::string HolderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return "";
  std::string pid(text, static_cast<std::size_t>(n));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path file = folder / kFileName;
  // Close-on-exec: a program the game starts (a browser) must not inherit it.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (error) *error = "cannot lock the data folder " + QuotedPath(folder) + ": " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because the pread in HolderOf may change errno.
    const int why = errno;
    if (error) {
      if (why == EWOULDBLOCK) {
        const std::string holder = HolderOf(fd);
        *error = "another Gem Glide" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                 " is already using the data folder " + QuotedPath(folder) + "; only one may run on a data folder at a time";
      } else {
        *error = "cannot lock the data folder " + QuotedPath(folder) + ": " + std::strerror(why);
      }
    }
    ::close(fd);
    return nullptr;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Done only under the lock, so a refused process never wipes the holder's id. Truncating first
  // matters when the new id is shorter: 42 written over 12345 would otherwise leave a stray 45 on
  // a second line.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);  // only for the message
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// Closing the descriptor releases the flock; the file itself stays.
DataFolderLock::~DataFolderLock() { ::close(_fd); }

}  // namespace gemglide
