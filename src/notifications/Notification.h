// The records of the local notification service: the channel notifications
// are posted on, one scheduled notification, and the whole schedule as it is
// kept in the service's file.
//
// Times are UTC milliseconds since 1970, so that a change of time zone or of
// summer time never moves a reminder that is already scheduled. A
// notification's kind groups the ones that stand for the same reminder (the
// morning one, the evening one, the come-back ones): after a clock jump at
// most one of each kind is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gemglide {

// How loudly the platform presents a channel's notifications.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  std::string group;  // "" = none
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<std::int64_t> vibrationPattern;
  int lockScreenVisibility = 0;  // the platform's default

  bool operator==(const NotificationChannel&) const = default;
};

struct ScheduledNotification {
  int id = 0;  // given by the service when scheduled
  std::string channelId;
  std::string kind;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::int64_t fireTimeMs = 0;
  std::optional<std::int64_t> repeatIntervalMs;  // none: shown once

  bool operator==(const ScheduledNotification&) const = default;
};

struct NotificationSchedule {
  std::optional<NotificationChannel> channel;
  std::vector<ScheduledNotification> notifications;
  int nextId = 1;
  // Ids the notification server gave the notifications now on screen, so
  // that they can be withdrawn.
  std::vector<std::uint32_t> displayed;
};

// The JSON form of the schedule file. FromJson throws std::runtime_error
// naming the member at fault for anything that is not a schedule of this
// format and version.
nlohmann::json ScheduleToJson(const NotificationSchedule& schedule);
NotificationSchedule ScheduleFromJson(const nlohmann::json& json);

}  // namespace gemglide
