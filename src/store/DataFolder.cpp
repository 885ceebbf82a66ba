/*
 * Picks the folder for the player's data from the environment and proves that it can be written
 * before use. DefaultDataFolder answers an empty path when it finds no base folder, and
 * PrepareDataFolder turns that into a failure with advice. Otherwise it creates what is missing,
 * syncs the parents and writes a probe file, stopping with a message when creating or probing
 * fails.
 */
#include "store/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace gemglide {

namespace {

constexpr const char* kAppFolder = "gemglide";
constexpr const char* kProbeName = ".gemglide-write-test";

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string QuotedPath(const std::filesystem::path& folder) {
  std::string text(1, '"');
  text += folder.string();
  text += '"';
  return text;
}

std::filesystem::path DefaultDataFolder() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / kAppFolder;
  }
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
}

TaskResult PrepareDataFolder(const std::filesystem::path& folder) {
  if (folder.empty()) {
    return TaskResult::Failure("no data folder is known (no home folder); give one with --data-dir or GEMGLIDE_DATA_DIR");
  }
  std::error_code ec;
  std::filesystem::path existing = folder;
  // Finds the nearest ancestor that exists before anything is created, since afterwards the new
  // folders could not be told from the old ones.
  while (!existing.empty() && existing != existing.root_path() && !std::filesystem::exists(existing, ec)) {
    existing = existing.parent_path();
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) return TaskResult::Failure("cannot create the data folder " + QuotedPath(folder) + ": " + ec.message());
  // New folders must survive a power cut as surely as the store in them.
  for (std::filesystem::path made = folder; made != existing && made.has_relative_path(); made = made.parent_path()) {
    // A new folder's name is an entry in its parent, so the parent is synced. With /home/a
    // existing and /home/a/.local/share/gemglide asked for, this syncs share, .local and /home/a,
    // then stops. A relative "data" has an empty parent, which stands for the current folder.
    SyncFolder(made.parent_path().empty() ? "." : made.parent_path());
  }

  // Writing a file is the only reliable test: permissions, read-only mounts
  // and full disks all show up here.
  const std::filesystem::path probe = folder / kProbeName;
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool written = fd >= 0;
  int error = written ? 0 : errno;
  if (written) {
    const char byte = 0;
    if (::write(fd, &byte, 1) != 1 || ::fsync(fd) != 0) {
      written = false;
      // Kept now, because close and unlink below may overwrite errno before the message is built.
      error = errno;
    }
    ::close(fd);
    ::unlink(probe.c_str());
  }
  if (!written) {
    return TaskResult::Failure("the data folder " + QuotedPath(folder) + " is not writable: " + std::strerror(error));
  }
  return TaskResult::Success();
}

}  // namespace gemglide
