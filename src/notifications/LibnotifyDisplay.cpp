#include "notifications/LibnotifyDisplay.h"

#include <libnotify/notify.h>

namespace gemglide {

namespace {

constexpr const char* kIconFolder = "icons";

NotifyUrgency UrgencyOf(const NotificationChannel* channel) {
  if (!channel) return NOTIFY_URGENCY_NORMAL;
  return channel->importance <= NotificationImportance::Low ? NOTIFY_URGENCY_LOW : NOTIFY_URGENCY_NORMAL;
}

std::string TakeError(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

}  // namespace

LibnotifyDisplay::LibnotifyDisplay(std::filesystem::path dataDir) : _iconDir(std::move(dataDir) / kIconFolder) {}

LibnotifyDisplay::~LibnotifyDisplay() {
  std::lock_guard<std::mutex> guard(_mutex);
  if (_initialised) notify_uninit();
}

bool LibnotifyDisplay::Init(std::string& error) {
  if (_initialised) return true;
  if (!notify_init(AppName)) {
    error = "the notification library could not start";
    return false;
  }
  _initialised = true;
  return true;
}

std::string LibnotifyDisplay::IconFor(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos) return FallbackIcon;
  std::error_code ec;
  const std::filesystem::path file = _iconDir / (name + ".png");
  if (std::filesystem::is_regular_file(file, ec)) return std::filesystem::absolute(file, ec).string();
  return FallbackIcon;
}

DisplayResult LibnotifyDisplay::Show(const NotificationChannel* channel, const ScheduledNotification& notification) {
  std::lock_guard<std::mutex> guard(_mutex);
  DisplayResult result;
  if (!Init(result.error)) return result;
  NotifyNotification* n = notify_notification_new(notification.title.c_str(), notification.text.c_str(),
                                                   IconFor(notification.smallIcon).c_str());
  notify_notification_set_app_name(n, AppName);
  notify_notification_set_urgency(n, UrgencyOf(channel));
  const std::string large = IconFor(notification.largeIcon);
  if (large != FallbackIcon) notify_notification_set_hint(n, "image-path", g_variant_new_string(large.c_str()));
  GError* error = nullptr;
  if (notify_notification_show(n, &error)) {
    result.shown = true;
    gint id = 0;
    g_object_get(n, "id", &id, nullptr);
    result.id = static_cast<std::uint32_t>(id);
  } else {
    result.error = TakeError(error, "the notification server did not answer");
  }
  g_object_unref(n);
  return result;
}

void LibnotifyDisplay::Close(std::uint32_t id) {
  std::lock_guard<std::mutex> guard(_mutex);
  std::string ignored;
  if (id == 0 || !Init(ignored)) return;
  NotifyNotification* n = notify_notification_new("", nullptr, nullptr);
  g_object_set(n, "id", static_cast<gint>(id), nullptr);
  GError* error = nullptr;
  // A notification the server no longer knows is simply gone already.
  if (!notify_notification_close(n, &error) && error) g_error_free(error);
  g_object_unref(n);
}

}  // namespace gemglide
