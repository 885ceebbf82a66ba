// GameNotificationManager: the game's reminder notifications. At every
// launch it registers the channel, withdraws what is on screen, cancels the
// whole schedule and schedules the set again: a morning reminder (08:00,
// every 4 days), an evening one (20:00, every 5 days) and three come-back
// reminders 3, 7 and 14 days after this launch, so they always count from
// the latest launch.
//
// The schedule belongs to the local notification service (its own file in
// the data folder). While the game runs in a window it also shows what falls
// due, checking now and then on a worker thread so that a slow notification
// server never holds up a frame; when the game is closed a user timer can
// run "gemglide notifications fire-due" instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/SingletonComponent.h"
#include "notifications/Notification.h"

namespace gemglide {

class LocalNotificationService;

class GameNotificationManager : public SingletonComponent<GameNotificationManager> {
 public:
  static const char* TypeName() { return "GameNotificationManager"; }
  static constexpr const char* Tag = "GameNotificationManager-------";
  static constexpr const char* AppName = "Gem Glide";
  static constexpr const char* channelId = "gem_glide_notifications";
  static constexpr const char* SmallIcon = "icon_1";
  static constexpr const char* LargeIcon = "icon_0";
  static constexpr int MorningHour = 8;
  static constexpr int EveningHour = 20;
  static constexpr int MorningRepeatDays = 4;
  static constexpr int EveningRepeatDays = 5;
  static constexpr int RetentionDays[3] = {3, 7, 14};
  static constexpr int TextsPerReminder = 7;
  // How often the running game looks for due notifications.
  static constexpr float DueCheckSeconds = 30.0f;
  // The kinds that group the reminders.
  static constexpr const char* MorningKind = "morning";
  static constexpr const char* EveningKind = "evening";
  static constexpr const char* RetentionKind = "retention";

  // The service to schedule with, and whether this run shows due
  // notifications itself (in a window; never headless). Set by the program
  // before the game scene loads; without a service nothing is scheduled.
  static void SetService(std::shared_ptr<LocalNotificationService> service, bool showDueWhileRunning);
  // The draw of a text's index, 0 to count - 1; by default the platform's
  // general random source (never the board's generator).
  static void SetTextDraw(std::function<int(int count)> draw);
  static void ResetState();

  NotificationChannel channel;

  void Start() override;
  void Update(float deltaTime) override;
  void OnDestroy() override;

  void Initialize();
  void SendNotification_8h();
  void SendNotification_20h();
  void SendNotification_Rentention_3_7_Day();

  // Today at 00:00 local time plus `hour` hours; a day later when now is
  // past that moment. UTC milliseconds in and out.
  static std::int64_t NextOccurrence(int hour, std::int64_t nowUtcMs);
  // The channel this game posts on.
  static NotificationChannel GameChannel();
  // The texts, in order.
  static const std::string& MorningText(int index);
  static std::string EveningText(int index);

  // Waits for a due check that is under way (tests, shutdown).
  void WaitForDueCheck();

 private:
  void Schedule(const std::string& kind, const std::string& title, const std::string& text, std::int64_t fireTimeMs,
                std::int64_t repeatMs);
  void CheckDue();

  // A due check on its worker; a copy of the component starts without one.
  struct DueCheck {
    std::thread thread;
    std::atomic<bool> done{true};
    DueCheck() = default;
    DueCheck(const DueCheck&) {}
    DueCheck& operator=(const DueCheck&) { return *this; }
    ~DueCheck() { Join(); }
    void Join() {
      if (thread.joinable()) thread.join();
    }
  };

  float _sinceCheck = 0.0f;
  DueCheck _dueCheck;
};

}  // namespace gemglide
