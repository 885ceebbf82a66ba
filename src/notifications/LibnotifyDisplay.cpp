/*
 * Opens libnotify on first use, shows notifications through it and returns the server's id for
 * each, by which Close can later withdraw them. Show and Close hold _mutex for their whole run and
 * call Init before Api(), which dereferences the loaded table without a check. Init takes no lock
 * itself, because the mutex is not recursive and its callers already hold it. The destructor shuts
 * libnotify down only if this object had started it.
 */
#include "notifications/LibnotifyDisplay.h"

#include <libnotify/notify.h>

#include "data/LoadedLibrary.h"

namespace gemglide {

namespace {

constexpr const char* kIconFolder = "icons";

// libnotify, with GLib, GIO and the image loaders it brings, is opened when
// the first notification is shown or closed (see LoadedLibrary); GLib's
// functions are found through it, as its own dependencies.
struct Notify {
  decltype(&notify_init) init = nullptr;
  decltype(&notify_uninit) uninit = nullptr;
  decltype(&notify_notification_new) notification_new = nullptr;
  decltype(&notify_notification_set_app_name) set_app_name = nullptr;
  decltype(&notify_notification_set_urgency) set_urgency = nullptr;
  decltype(&notify_notification_set_hint) set_hint = nullptr;
  decltype(&notify_notification_show) show = nullptr;
  decltype(&notify_notification_close) close = nullptr;
  decltype(&g_variant_new_string) variant_new_string = nullptr;
  decltype(&g_object_get) object_get = nullptr;
  decltype(&g_object_set) object_set = nullptr;
  decltype(&g_object_unref) object_unref = nullptr;
  decltype(&g_error_free) error_free = nullptr;
};

const Notify* LoadNotify(std::string& error) {
  return LoadApi<Notify>(
      GEMGLIDE_NOTIFY_LIBRARY,
      [](LoadedLibrary& library, Notify& api) {
        library.Bind(api.init, "notify_init");
        library.Bind(api.uninit, "notify_uninit");
        library.Bind(api.notification_new, "notify_notification_new");
        library.Bind(api.set_app_name, "notify_notification_set_app_name");
        library.Bind(api.set_urgency, "notify_notification_set_urgency");
        library.Bind(api.set_hint, "notify_notification_set_hint");
        library.Bind(api.show, "notify_notification_show");
        library.Bind(api.close, "notify_notification_close");
        library.Bind(api.variant_new_string, "g_variant_new_string");
        library.Bind(api.object_get, "g_object_get");
        library.Bind(api.object_set, "g_object_set");
        library.Bind(api.object_unref, "g_object_unref");
        library.Bind(api.error_free, "g_error_free");
        return true;
      },
      &error);
}

// The functions for every use after Init has succeeded (which loaded them).
const Notify& Api() {
  std::string ignored;
  return *LoadNotify(ignored);
}

// Without a channel the urgency is normal. Importance above Low is normal as well, so no channel
// reaches critical urgency.
NotifyUrgency UrgencyOf(const NotificationChannel* channel) {
  if (!channel) return NOTIFY_URGENCY_NORMAL;
  return channel->importance <= NotificationImportance::Low ? NOTIFY_URGENCY_LOW : NOTIFY_URGENCY_NORMAL;
}

// Copies the message before freeing the error that owns it. A null error, or one without a
// message, gives the fallback text.
std::string TakeError(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) Api().error_free(error);
  return text;
}

}  // namespace

LibnotifyDisplay::LibnotifyDisplay(std::filesystem::path dataDir) : _iconDir(std::move(dataDir) / kIconFolder) {}

LibnotifyDisplay::~LibnotifyDisplay() {
  std::lock_guard<std::mutex> guard(_mutex);
  if (_initialised) Api().uninit();
}

bool LibnotifyDisplay::Init(std::string& error) {
  if (_initialised) return true;
  const Notify* api = LoadNotify(error);
  if (!api) return false;
  // _initialised stays false after a failure, so the next Show or Close tries again.
  if (!api->init(AppName)) {
    error = "the notification library could not start";
    return false;
  }
  _initialised = true;
  return true;
}

std::string LibnotifyDisplay::IconFor(const std::string& name) const {
  // A slash would let the name lead out of the icon folder, and an empty name would ask for
  // ".png".
  if (name.empty() || name.find('/') != std::string::npos) return FallbackIcon;
  std::error_code ec;
  const std::filesystem::path file = _iconDir / (name + ".png");
  // The path is made absolute because the server is another process, with its own working
  // directory. The error_code overloads keep a file system failure from throwing.
  if (std::filesystem::is_regular_file(file, ec)) return std::filesystem::absolute(file, ec).string();
  return FallbackIcon;
}

DisplayResult LibnotifyDisplay::Show(const NotificationChannel* channel, const ScheduledNotification& notification) {
  std::lock_guard<std::mutex> guard(_mutex);
  DisplayResult result;
  if (!Init(result.error)) return result;
  const Notify& api = Api();
  // The temporary icon string lives only until this call ends, which is enough because libnotify
  // copies its texts.
  NotifyNotification* n = api.notification_new(notification.title.c_str(), notification.text.c_str(),
                                                   IconFor(notification.smallIcon).c_str());
  api.set_app_name(n, AppName);
  api.set_urgency(n, UrgencyOf(channel));
  const std::string large = IconFor(notification.largeIcon);
  // The large icon is sent only when it is a real picture file. The new variant is floating and
  // set_hint takes it over, so it is not released here.
  if (large != FallbackIcon) api.set_hint(n, "image-path", api.variant_new_string(large.c_str()));
  GError* error = nullptr;
  if (api.show(n, &error)) {
    result.shown = true;
    gint id = 0;
    // The id is known only after a successful show. The property is a signed int while server ids
    // are unsigned 32-bit: 4294967295 is read as -1 and the cast below restores it.
    api.object_get(n, "id", &id, nullptr);
    result.id = static_cast<std::uint32_t>(id);
  } else {
    result.error = TakeError(error, "the notification server did not answer");
  }
  // Releases only our own object; the notification stays on screen.
  api.object_unref(n);
  return result;
}

void LibnotifyDisplay::Close(std::uint32_t id) {
  std::lock_guard<std::mutex> guard(_mutex);
  std::string ignored;
  if (id == 0 || !Init(ignored)) return;
  const Notify& api = Api();
  // This object is never shown. It only carries the id set below, which tells the server what to
  // close, so its empty title is not seen.
  NotifyNotification* n = api.notification_new("", nullptr, nullptr);
  api.object_set(n, "id", static_cast<gint>(id), nullptr);
  GError* error = nullptr;
  // A notification the server no longer knows is simply gone already.
  if (!api.close(n, &error) && error) api.error_free(error);
  api.object_unref(n);
}

}  // namespace gemglide
