/*
 * Turns each request into an edit of the schedule file and, in FireDue, shows what has fallen due.
 * FireDue first pulls in repeating notifications that lie too far ahead, then groups the due ones
 * by kind, shows one per kind, and finally moves on or drops all members of the kinds it showed.
 * The ids the display returns are stored in the schedule, so that CancelAllDisplayedNotifications
 * can close them later, even from another run. Both of these hold _mutex throughout, so they do
 * not interleave within one service.
 */
#include "notifications/LocalNotificationService.h"

#include <algorithm>
#include <map>

#include "data/Log.h"

namespace gemglide {

namespace {

// The notification server's ids of what is on screen are kept for this many
// of the latest notifications.
constexpr std::size_t kDisplayedKept = 32;

}  // namespace

LocalNotificationService::LocalNotificationService(std::filesystem::path dataDir,
                                                   std::shared_ptr<NotificationDisplay> display)
    : _file(std::move(dataDir)), _display(std::move(display)) {}

std::int64_t LocalNotificationService::Realign(std::int64_t fireTimeMs, std::int64_t intervalMs, std::int64_t nowMs) {
  // Without a positive interval there is no cycle to move along, and the divisions below need a
  // nonzero one.
  if (intervalMs <= 0) return fireTimeMs;
  // Adds whole intervals until the time is past now. With now 1000 and interval 100, 750 becomes
  // 750 + 3 * 100 = 1050, and 1000 itself becomes 1100, so a time equal to now never stays due.
  if (fireTimeMs <= nowMs) return fireTimeMs + ((nowMs - fireTimeMs) / intervalMs + 1) * intervalMs;
  // Takes off whole intervals but stays after now. With now 1000 and interval 100, 1350 becomes
  // 1350 - 3 * 100 = 1050. The -1 makes 1300 end at 1100 rather than at 1000, which would be due
  // at once.
  if (fireTimeMs > nowMs + intervalMs) return fireTimeMs - ((fireTimeMs - nowMs - 1) / intervalMs) * intervalMs;
  return fireTimeMs;
}

// Runs one edit of the schedule; what names the operation in the log if it fails.
bool LocalNotificationService::Change(const char* what, const std::function<bool(NotificationSchedule&)>& change) {
  std::string error;
  if (_file.Edit(change, error)) return true;
  Log::Error(Tag, what, error);
  return false;
}

bool LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
  return Change("RegisterChannel", [&](NotificationSchedule& s) {
    // The schedule holds a single channel, so a new registration replaces the former one.
    s.channel = channel;
    return true;
  });
}

bool LocalNotificationService::CancelAllDisplayedNotifications() {
  if (!_display) return true;  // nothing can be on screen through this service
  std::lock_guard<std::mutex> guard(_mutex);
  return Change("CancelAllDisplayedNotifications", [&](NotificationSchedule& s) {
    for (const std::uint32_t id : s.displayed) _display->Close(id);
    const bool had = !s.displayed.empty();
    s.displayed.clear();
    // The callback tells whether it altered the schedule; with nothing displayed it did not.
    return had;
  });
}

bool LocalNotificationService::CancelAllScheduledNotifications() {
  return Change("CancelAllScheduledNotifications", [](NotificationSchedule& s) {
    s.notifications.clear();
    return true;
  });
}

int LocalNotificationService::ScheduleNotification(ScheduledNotification notification) {
  int id = 0;
  Change("ScheduleNotification", [&](NotificationSchedule& s) {
    // Ids come from the schedule's own counter, so they go on from earlier runs. Any id the caller
    // had set is overwritten.
    id = s.nextId++;
    notification.id = id;
    s.notifications.push_back(notification);
    return true;
  });
  return id;
}

LocalNotificationService::FireReport LocalNotificationService::FireDue(std::int64_t nowUtcMs) {
  std::lock_guard<std::mutex> guard(_mutex);
  FireReport report;
  const auto fire = [&](NotificationSchedule& s) {
    bool changed = false;
    // After the clock went back, no repeating reminder waits more than one
    // interval.
    for (auto& n : s.notifications) {
      if (n.repeatIntervalMs && n.fireTimeMs > nowUtcMs + *n.repeatIntervalMs) {
        n.fireTimeMs = Realign(n.fireTimeMs, *n.repeatIntervalMs, nowUtcMs);
        changed = true;
      }
    }
    // What is due, by kind; a notification without a kind is a kind of its own.
    std::map<std::string, std::vector<std::size_t>> dueByKind;
    for (std::size_t i = 0; i < s.notifications.size(); ++i) {
      const auto& n = s.notifications[i];
      // A fire time equal to now counts as due.
      if (n.fireTimeMs > nowUtcMs) continue;
      // Appended rather than "#" + id: GCC 12 warns falsely (-Wrestrict) on that.
      std::string kind = n.kind;
      if (kind.empty()) kind.append("#").append(std::to_string(n.id));
      dueByKind[kind].push_back(i);
    }
    // The pull-in above may have changed times even when nothing is due, so its result is passed
    // on.
    if (dueByKind.empty()) return changed;
    if (!_display) {
      report.displayUnavailable = true;
      return changed;
    }
    // dueByKind holds positions in s.notifications. Erasing during the loop would shift them, so
    // entries are only marked here and removed afterwards.
    std::vector<bool> drop(s.notifications.size(), false);
    for (const auto& [kind, members] : dueByKind) {
      // The latest of them stands for the kind: it is the one meant for now.
      const std::size_t latest = *std::max_element(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
        const auto& na = s.notifications[a];
        const auto& nb = s.notifications[b];
        return na.fireTimeMs != nb.fireTimeMs ? na.fireTimeMs < nb.fireTimeMs : na.id < nb.id;
      });
      // Stays null when the notification names another channel than the registered one.
      const NotificationChannel* channel =
          s.channel && s.channel->id == s.notifications[latest].channelId ? &*s.channel : nullptr;
      const DisplayResult shown = _display->Show(channel, s.notifications[latest]);
      if (!shown.shown) {
        // Leave it all due for when a notification server is there.
        report.displayUnavailable = true;
        if (!_unavailableLogged) {
          _unavailableLogged = true;
          Log::Warning(Tag, "no notification service on this desktop; the schedule is kept", shown.error);
        }
        // Kinds shown before this point keep their changes; this one and those after it stay due.
        break;
      }
      // Copied before the loop below moves the fire time, so the report holds the time that fell
      // due.
      report.shown.push_back(s.notifications[latest]);
      s.displayed.push_back(shown.id);
      // The oldest id goes first. A list of up to 32 stays so, within the 64 that ScheduleFromJson
      // accepts.
      if (s.displayed.size() > kDisplayedKept) s.displayed.erase(s.displayed.begin());
      // The members that were not shown are settled too, or they would appear one after another on
      // later calls.
      for (const std::size_t i : members) {
        auto& n = s.notifications[i];
        if (n.repeatIntervalMs) {
          n.fireTimeMs = Realign(n.fireTimeMs, *n.repeatIntervalMs, nowUtcMs);
        } else {
          drop[i] = true;
        }
      }
      changed = true;
    }
    std::vector<ScheduledNotification> kept;
    for (std::size_t i = 0; i < s.notifications.size(); ++i) {
      if (!drop[i]) kept.push_back(std::move(s.notifications[i]));
    }
    s.notifications = std::move(kept);
    return changed;
  };
  std::string error;
  if (!_file.Edit(fire, error)) {
    report.error = error;
    Log::Error(Tag, "FireDue", error);
  }
  return report;
}

}  // namespace gemglide
