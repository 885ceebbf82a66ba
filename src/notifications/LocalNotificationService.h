// LocalNotificationService: the desktop's local-notification service, built
// on the schedule file and a display.
//
// The game registers its channel, cancels and schedules; the running game
// (now and then) and a user timer (when the game is closed) call FireDue,
// which shows what is due through the display. After firing, a repeating
// notification moves on to its next time and a one-off one is dropped.
// Clock jumps are taken in stride: a jump forward shows at most one
// notification of each kind however many fell due meanwhile, and a jump
// back pulls repeating notifications in so that none waits longer than one
// interval. A notification that could not be shown (no notification server
// on this desktop) stays due; that is logged once per service.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "notifications/NotificationDisplay.h"
#include "notifications/ScheduleFile.h"

namespace gemglide {

class LocalNotificationService {
 public:
  static constexpr const char* Tag = "LocalNotifications-------";

  // display may be null: the schedule is kept, nothing is shown or withdrawn.
  LocalNotificationService(std::filesystem::path dataDir, std::shared_ptr<NotificationDisplay> display);

  // Each answers false (and logs why) when the schedule could not be changed.
  bool RegisterChannel(const NotificationChannel& channel);
  bool CancelAllDisplayedNotifications();
  bool CancelAllScheduledNotifications();
  // The id the notification was given, or 0.
  int ScheduleNotification(ScheduledNotification notification);

  struct FireReport {
    std::vector<ScheduledNotification> shown;
    bool displayUnavailable = false;  // something was due and could not be shown
    std::string error;                // the schedule could not be read or written
  };
  FireReport FireDue(std::int64_t nowUtcMs);

  ScheduleFile::Loaded Read() const { return _file.Read(); }
  const ScheduleFile& File() const { return _file; }

  // The time of a repeating notification that lies in (now, now + interval]:
  // the next one after a fire time that has passed, or, after the clock went
  // back, the nearest one on the same cycle.
  static std::int64_t Realign(std::int64_t fireTimeMs, std::int64_t intervalMs, std::int64_t nowMs);

 private:
  bool Change(const char* what, const std::function<bool(NotificationSchedule&)>& change);

  ScheduleFile _file;
  std::shared_ptr<NotificationDisplay> _display;
  std::mutex _mutex;
  bool _unavailableLogged = false;
};

}  // namespace gemglide
