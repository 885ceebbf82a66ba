/*
 * Converts a notification schedule to JSON and back. Writing is a plain mapping, while reading
 * checks the presence, type and, for most numbers, the range of each member, and throws a
 * runtime_error that names the place and the member at fault. A failed read therefore yields no
 * partial schedule. The two directions must stay in step: a member added to the reader is
 * required, so the writer has to produce it, and schedules written earlier will lack it.
 */
#include "notifications/Notification.h"

#include <stdexcept>

namespace gemglide {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "gemglide-notifications";
// ScheduleFromJson accepts exactly this version, so raising it makes it refuse older schedules.
constexpr int kVersion = 1;
// Fire times beyond this (about the year 5000) are not a clock's.
constexpr std::int64_t kLatestFireTimeMs = 100'000'000'000'000LL;
// 366 days, or 31,622,400,000 ms. The LL on the first factor makes the whole product 64-bit; it
// would not fit in 32 bits.
constexpr std::int64_t kLongestRepeatMs = 366LL * 24 * 3600 * 1000;
// Twice the 32 ids that FireDue keeps.
constexpr std::size_t kMaxDisplayed = 64;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// The reference points into object, so it must not outlive it. Callers check is_object() first, so
// that a wrong type is reported as such and not as a missing member.
const json& Member(const json& object, const std::string& where, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) Fail(where, std::string("\"") + name + "\" is missing");
  return *it;
}

std::string Text(const json& object, const std::string& where, const char* name) {
  const json& value = Member(object, where, name);
  if (!value.is_string()) Fail(where, std::string("\"") + name + "\" is not a text");
  return value.get<std::string>();
}

// Both bounds are allowed values. A number written as 3.0 is a floating-point value in JSON terms
// here and is refused.
std::int64_t Integer(const json& object, const std::string& where, const char* name, std::int64_t low,
                     std::int64_t high) {
  const json& value = Member(object, where, name);
  if (!value.is_number_integer()) Fail(where, std::string("\"") + name + "\" is not a whole number");
  const std::int64_t n = value.get<std::int64_t>();
  if (n < low || n > high) {
    Fail(where, std::string("\"") + name + "\" is " + std::to_string(n) + ", outside " + std::to_string(low) + " to " +
                    std::to_string(high));
  }
  return n;
}

bool Flag(const json& object, const std::string& where, const char* name) {
  const json& value = Member(object, where, name);
  if (!value.is_boolean()) Fail(where, std::string("\"") + name + "\" is not true or false");
  return value.get<bool>();
}

json ChannelToJson(const NotificationChannel& c) {
  // nlohmann::json makes an object of a brace list whose items are all pairs starting with a text.
  return {{"id", c.id},
          {"name", c.name},
          {"description", c.description},
          {"group", c.group},
          {"importance", static_cast<int>(c.importance)},
          {"canBypassDnd", c.canBypassDnd},
          {"canShowBadge", c.canShowBadge},
          {"enableLights", c.enableLights},
          {"enableVibration", c.enableVibration},
          {"vibrationPattern", c.vibrationPattern},
          {"lockScreenVisibility", c.lockScreenVisibility}};
}

NotificationChannel ChannelFromJson(const json& j) {
  const std::string where = "channel";
  if (!j.is_object()) Fail(where, "not an object");
  NotificationChannel c;
  c.id = Text(j, where, "id");
  c.name = Text(j, where, "name");
  c.description = Text(j, where, "description");
  c.group = Text(j, where, "group");
  // The range is checked before the cast, so a number outside 0 to 5 never becomes an enum value.
  const auto importance = Integer(j, where, "importance", 0, 5);
  c.importance = static_cast<NotificationImportance>(importance);
  c.canBypassDnd = Flag(j, where, "canBypassDnd");
  c.canShowBadge = Flag(j, where, "canShowBadge");
  c.enableLights = Flag(j, where, "enableLights");
  c.enableVibration = Flag(j, where, "enableVibration");
  const json& pattern = Member(j, where, "vibrationPattern");
  if (!pattern.is_array()) Fail(where, "\"vibrationPattern\" is not a list");
  // Only the type of each step is checked, not its range; an empty list is accepted.
  for (const json& step : pattern) {
    if (!step.is_number_integer()) Fail(where, "\"vibrationPattern\" holds something other than whole numbers");
    c.vibrationPattern.push_back(step.get<std::int64_t>());
  }
  c.lockScreenVisibility = static_cast<int>(Integer(j, where, "lockScreenVisibility", -1, 1));
  return c;
}

json NotificationToJson(const ScheduledNotification& n) {
  json j = {{"id", n.id},         {"channel", n.channelId},   {"kind", n.kind},
            {"title", n.title},   {"text", n.text},           {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon}, {"fireTimeMs", n.fireTimeMs}};
  // A one-off notification gets an explicit null, because the reader treats an absent member as an
  // error.
  j["repeatIntervalMs"] = n.repeatIntervalMs ? json(*n.repeatIntervalMs) : json(nullptr);
  return j;
}

ScheduledNotification NotificationFromJson(const json& j, std::size_t index) {
  // Gives messages such as "notifications[2]: "title" is missing", counting from 0.
  const std::string where = "notifications[" + std::to_string(index) + "]";
  if (!j.is_object()) Fail(where, "not an object");
  ScheduledNotification n;
  // Ids start at 1, which leaves 0 free to mean no id.
  n.id = static_cast<int>(Integer(j, where, "id", 1, INT32_MAX));
  n.channelId = Text(j, where, "channel");
  n.kind = Text(j, where, "kind");
  n.title = Text(j, where, "title");
  n.text = Text(j, where, "text");
  n.smallIcon = Text(j, where, "smallIcon");
  n.largeIcon = Text(j, where, "largeIcon");
  n.fireTimeMs = Integer(j, where, "fireTimeMs", 0, kLatestFireTimeMs);
  // Null leaves the interval unset, which marks a one-off notification. An interval of 0 is
  // refused: Realign would return the fire time unchanged and the notification would stay due
  // after every firing.
  if (!Member(j, where, "repeatIntervalMs").is_null()) {
    n.repeatIntervalMs = Integer(j, where, "repeatIntervalMs", 1, kLongestRepeatMs);
  }
  return n;
}

}  // namespace

json ScheduleToJson(const NotificationSchedule& schedule) {
  // A default json value is null. Starting from array() makes an empty schedule write [], which
  // the reader requires.
  json list = json::array();
  for (const auto& n : schedule.notifications) list.push_back(NotificationToJson(n));
  return {{"format", kFormat},
          {"version", kVersion},
          {"channel", schedule.channel ? ChannelToJson(*schedule.channel) : json(nullptr)},
          {"nextId", schedule.nextId},
          {"notifications", list},
          {"displayed", schedule.displayed}};
}

NotificationSchedule ScheduleFromJson(const json& j) {
  if (!j.is_object()) Fail("schedule", "not a JSON object");
  const auto format = j.find("format");
  // The type is tested before get, which would throw the library's own error for a value that is
  // not a text. Checking the format first gives a foreign file a clear message.
  if (format == j.end() || !format->is_string() || format->get<std::string>() != kFormat) {
    Fail("schedule", std::string("not a notification schedule (\"format\" is not \"") + kFormat + "\")");
  }
  // With equal bounds the range check is a test for equality; the returned value is not needed.
  Integer(j, "schedule", "version", kVersion, kVersion);
  NotificationSchedule s;
  if (const json& channel = Member(j, "schedule", "channel"); !channel.is_null()) s.channel = ChannelFromJson(channel);
  // Must be read before the list, since each notification's id is compared with it.
  s.nextId = static_cast<int>(Integer(j, "schedule", "nextId", 1, INT32_MAX));
  const json& list = Member(j, "schedule", "notifications");
  if (!list.is_array()) Fail("schedule", "\"notifications\" is not a list");
  for (std::size_t i = 0; i < list.size(); ++i) {
    s.notifications.push_back(NotificationFromJson(list[i], i));
    // With nextId 5, ids 1 to 4 pass and 5 fails. Otherwise ScheduleNotification, which hands out
    // nextId itself, could give an id already in use.
    if (s.notifications.back().id >= s.nextId) Fail("schedule", "\"nextId\" is not above every notification's id");
  }
  const json& displayed = Member(j, "schedule", "displayed");
  if (!displayed.is_array() || displayed.size() > kMaxDisplayed) Fail("schedule", "\"displayed\" is not a short list");
  for (const json& id : displayed) {
    // Parsed whole numbers from 0 up are stored as unsigned, so negative ones fail here. The
    // 64-bit value is compared before narrowing: 4294967296 is refused instead of turning into 0.
    if (!id.is_number_unsigned() || id.get<std::uint64_t>() > UINT32_MAX) {
      Fail("schedule", "\"displayed\" holds something other than notification ids");
    }
    s.displayed.push_back(id.get<std::uint32_t>());
  }
  return s;
}

}  // namespace gemglide
