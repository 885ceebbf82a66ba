// LibnotifyDisplay: shows notifications through the desktop's notification
// server (the freedesktop notification interface, by libnotify).
//
// Titles and texts travel to the server as D-Bus message data; nothing is
// ever handed to a shell. Icons are the app's own: "NAME" is the picture
// icons/NAME.png in the data folder when there is one, else the desktop's
// generic games icon. A server that cannot be reached makes Show answer not
// shown, with the reason.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "notifications/NotificationDisplay.h"

namespace gemglide {

class LibnotifyDisplay : public NotificationDisplay {
 public:
  static constexpr const char* AppName = "Gem Glide";
  static constexpr const char* FallbackIcon = "applications-games";

  explicit LibnotifyDisplay(std::filesystem::path dataDir);
  ~LibnotifyDisplay() override;

  DisplayResult Show(const NotificationChannel* channel, const ScheduledNotification& notification) override;
  void Close(std::uint32_t id) override;

  // The icon argument for an icon name: a picture file, or the fallback.
  std::string IconFor(const std::string& name) const;

 private:
  bool Init(std::string& error);

  std::filesystem::path _iconDir;
  std::mutex _mutex;
  bool _initialised = false;
};

}  // namespace gemglide
