// NotificationDisplay: what puts a notification on the desktop and takes it
// away again. The service decides what is due; a display only shows.
//
// The real one speaks to the desktop's notification server (libnotify);
// tests use a recording one.
#pragma once

#include <cstdint>
#include <string>

#include "notifications/Notification.h"

namespace gemglide {

struct DisplayResult {
  bool shown = false;
  std::uint32_t id = 0;  // the server's id of the shown notification
  std::string error;     // why it was not shown
};

class NotificationDisplay {
 public:
  virtual ~NotificationDisplay() = default;
  // channel is the one the notification was scheduled on, or null.
  virtual DisplayResult Show(const NotificationChannel* channel, const ScheduledNotification& notification) = 0;
  // Withdraws a notification shown earlier; unknown ids are ignored.
  virtual void Close(std::uint32_t id) = 0;
};

}  // namespace gemglide
