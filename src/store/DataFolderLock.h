// DataFolderLock: one running game per data folder.
//
// Two games on one folder would each overwrite the other's best score and
// board, so the game holds an exclusive lock on a file in the folder for as
// long as it runs. The lock is the kernel's (flock): it goes with the
// process, so a game that was killed never keeps a relaunch out. The file
// holds the holder's process id, for the message of the one refused.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace gemglide {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "gemglide.lock";

  // The lock of the folder, or null with *error naming the folder (and the
  // process that holds it, when another game does).
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string* error);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : _fd(fd) {}
  int _fd;
};

}  // namespace gemglide
