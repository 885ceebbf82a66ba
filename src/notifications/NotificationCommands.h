// The commands of the notification service, run without the game:
//   gemglide notifications list [--data-dir DIR]
//   gemglide notifications fire-due [--data-dir DIR]
//   gemglide notifications install-timer [--data-dir DIR]
//   gemglide notifications uninstall-timer
// list prints the channel and every scheduled notification; fire-due shows
// what is due through the desktop's notification server; install-timer
// writes and enables the systemd user timer that runs fire-due while the
// game is closed, uninstall-timer removes it. The data folder is the game's
// (GEMGLIDE_DATA_DIR, else the per-user folder).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "notifications/NotificationDisplay.h"
#include "notifications/UserTimer.h"

namespace gemglide {

// True when argv[1] is "notifications".
bool IsNotificationsCommand(int argc, const char* const* argv);

// What the commands act on; the defaults are the real desktop, clock,
// timer and program.
struct NotificationCommandEnvironment {
  std::function<std::shared_ptr<NotificationDisplay>(const std::string& dataDir)> makeDisplay;
  std::function<std::int64_t()> nowUtcMs;
  std::function<UserTimer()> timer;
  std::string program;  // this program's absolute path, for the timer's service
  static NotificationCommandEnvironment Real();
};

int RunNotificationsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                            const NotificationCommandEnvironment& environment = NotificationCommandEnvironment::Real());

// One line of the list: local fire time, repeat, kind, title and text.
std::string DescribeNotification(const ScheduledNotification& notification);

}  // namespace gemglide
