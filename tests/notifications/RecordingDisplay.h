// RecordingDisplay: a notification display for tests that keeps what it was
// asked to show and to withdraw, and can play a desktop without a
// notification server.
#pragma once

#include <mutex>
#include <vector>

#include "notifications/NotificationDisplay.h"

namespace gemglide::testing {

class RecordingDisplay : public NotificationDisplay {
 public:
  bool available = true;
  std::vector<ScheduledNotification> shown;
  std::vector<std::uint32_t> closed;

  DisplayResult Show(const NotificationChannel*, const ScheduledNotification& n) override {
    std::lock_guard<std::mutex> guard(_mutex);
    if (!available) return {false, 0, "org.freedesktop.DBus.Error.ServiceUnknown"};
    shown.push_back(n);
    return {true, static_cast<std::uint32_t>(100 + shown.size()), ""};
  }
  void Close(std::uint32_t id) override {
    std::lock_guard<std::mutex> guard(_mutex);
    closed.push_back(id);
  }
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> guard(_mutex);
    std::vector<std::string> texts;
    for (const auto& n : shown) texts.push_back(n.text);
    return texts;
  }

 private:
  std::mutex _mutex;
};

}  // namespace gemglide::testing
