// ScheduleFile: the notification service's own file in the data folder
// ("notifications.json"), apart from the game's store, so that a command run
// by a timer while the game is closed can read and update it.
//
// Every read and every change holds an advisory lock on a file beside it
// ("notifications.lock"), so the running game and a timer's run never
// interleave a change. A change is written to a temporary file, flushed and
// renamed over the old one, so a crash leaves the old schedule or the new
// one, never half of either. A file that is not a schedule of this format
// (damaged, foreign, from a newer game) is moved aside, never deleted, and
// the schedule starts empty: the game fills it again at its next launch.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "notifications/Notification.h"

namespace gemglide {

class ScheduleFile {
 public:
  static constexpr const char* FileName = "notifications.json";
  static constexpr const char* LockName = "notifications.lock";

  explicit ScheduleFile(std::filesystem::path dataDir);

  struct Loaded {
    NotificationSchedule schedule;
    bool ok = true;                              // false: error says why nothing could be read
    std::string error;
    std::optional<std::filesystem::path> movedAside;  // where a damaged file went
    std::string damage;                               // what was wrong with it
  };

  // The schedule now (empty when there is no file yet).
  Loaded Read() const;
  // Reads the schedule, lets change edit it and, when change answers true,
  // writes it back, all under the lock. False with error when the file could
  // not be locked, read or written.
  bool Edit(const std::function<bool(NotificationSchedule&)>& change, std::string& error,
            Loaded* loaded = nullptr) const;

  const std::filesystem::path& Path() const { return _path; }

 private:
  Loaded LoadLocked() const;
  bool SaveLocked(const NotificationSchedule& schedule, std::string& error) const;

  std::filesystem::path _dir;
  std::filesystem::path _path;
};

}  // namespace gemglide
