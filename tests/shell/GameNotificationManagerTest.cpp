// The game's reminders, scheduled with a clock and time zone set by the
// test, through the real notification service into a schedule file.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "../notifications/RecordingDisplay.h"
#include "../support/TempFolder.h"
#include "ShellFixture.h"
#include "data/Tools.h"
#include "engine/Node.h"
#include "notifications/LocalNotificationService.h"
#include "shell/GameNotificationManager.h"

namespace gemglide {
namespace {

using testing::RecordingDisplay;
using testing::TempFolder;

// Time values in this test are in milliseconds, the unit of fireTimeMs and repeatIntervalMs.
constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kDay = 24 * kHour;
// POSIX zone rule with the sign reversed: CET-1 lies one hour ahead of UTC. Summer time runs from
// the last Sunday of March to the last Sunday of October.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// UTC milliseconds of a local time in the test's zone.
std::int64_t Local(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so January 2026 becomes 126 and 0.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // Minus one lets mktime work out summer time from the date: 08:00 is 07:00 UTC in January but
  // 06:00 UTC in July.
  tm.tm_isdst = -1;
  // mktime reads the process time zone, so the result is right only after SetUp has set TZ.
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

class GameNotificationManagerTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    setenv("TZ", kZone, 1);
    // The C library takes over the changed TZ here, before any local time is computed.
    tzset();
    service = std::make_shared<LocalNotificationService>(dir.Path(), display);
    GameNotificationManager::SetService(service, false);
    // Each draw gives 6 whatever its argument, so the expected texts can be written out below.
    GameNotificationManager::SetTextDraw([](int) { return 6; });
  }
  void TearDown() override {
    GameNotificationManager::ResetState();
    Tools::SetClock(nullptr);
    // The zone belongs to the whole process, so it is removed again for the tests that follow.
    unsetenv("TZ");
    tzset();
    ShellFixture::TearDown();
  }
  // A launch is a short-lived manager at a frozen moment. It is gone on return, and the checks
  // read what it left in the service.
  void LaunchAt(std::int64_t utc) {
    Tools::SetClock([utc] { return utc; });
    GameNotificationManager manager;
    manager.Initialize();
  }
  // Rereads the schedule into the member and returns a reference into it, so the next call
  // invalidates earlier references. The index nth counts from 0 within one kind.
  const ScheduledNotification& Of(const std::string& kind, int nth = 0) {
    schedule = service->Read().schedule;
    int seen = 0;
    for (const auto& n : schedule.notifications) {
      // The counter moves only when the kind matches, because && stops before it otherwise.
      if (n.kind == kind && seen++ == nth) return n;
    }
    throw std::runtime_error("no " + kind + " notification");
  }

  // Declared before the service, so the folder is destroyed after the fixture's pointer to it.
  TempFolder dir;
  std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
  std::shared_ptr<LocalNotificationService> service;
  NotificationSchedule schedule;
};

// The boundary itself belongs to the same day: 20:00:00 keeps the evening reminder on the 15th,
// while one second later moves it to the 16th.
TEST_F(GameNotificationManagerTest, MorningAndEveningFollowTheLaunchTime) {
  struct Case {
    int hour, minute, second;
    int morningDay, eveningDay;  // of January
  };
  const Case cases[] = {
      {7, 59, 0, 15, 15},
      {8, 1, 0, 16, 15},
      {8, 0, 0, 15, 15},    // exactly 08:00: not later, so this very moment
      {20, 0, 0, 16, 15},   // exactly 20:00:00: the evening one fires at once
      {20, 0, 1, 16, 16},
  };
  for (const Case& c : cases) {
    LaunchAt(Local(2026, 1, 15, c.hour, c.minute, c.second));
    const auto at = std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second);
    EXPECT_EQ(Of("morning").fireTimeMs, Local(2026, 1, c.morningDay, 8)) << at;
    EXPECT_EQ(Of("evening").fireTimeMs, Local(2026, 1, c.eveningDay, 20)) << at;
  }
  // Summer time: still 08:00 on the local clock.
  LaunchAt(Local(2026, 7, 1, 9));
  EXPECT_EQ(Of("morning").fireTimeMs, Local(2026, 7, 2, 8));
}

TEST_F(GameNotificationManagerTest, EachLaunchReplacesTheWholeSet) {
  const std::int64_t first = Local(2026, 1, 15, 10);
  LaunchAt(first);
  LaunchAt(first + kDay);
  schedule = service->Read().schedule;
  // One morning, one evening and three retention reminders; adding to the first launch's set would
  // give ten.
  ASSERT_EQ(schedule.notifications.size(), 5u);
  const auto count = [&](const char* kind) {
    return std::count_if(schedule.notifications.begin(), schedule.notifications.end(),
                         [kind](const ScheduledNotification& n) { return n.kind == kind; });
  };
  EXPECT_EQ(count("morning"), 1);
  EXPECT_EQ(count("evening"), 1);
  EXPECT_EQ(count("retention"), 3);

  ASSERT_TRUE(schedule.channel.has_value());
  EXPECT_EQ(schedule.channel->id, "gem_glide_notifications");
  EXPECT_EQ(schedule.channel->name, "Gem Glide Default Channel");
  EXPECT_EQ(schedule.channel->description, "Gem Glide Generic notifications");
  EXPECT_EQ(schedule.channel->importance, NotificationImportance::High);

  // Everything counts from the second launch.
  const std::int64_t second = first + kDay;
  // Used up before the next call of Of, which refills the schedule behind this reference.
  const ScheduledNotification& morning = Of("morning");
  EXPECT_EQ(morning.title, "Good Morning");
  EXPECT_EQ(morning.text, "🏆Tap here to get new your best🏆");
  EXPECT_EQ(morning.smallIcon, "icon_1");
  EXPECT_EQ(morning.largeIcon, "icon_0");
  EXPECT_EQ(morning.repeatIntervalMs, 4 * kDay);
  EXPECT_EQ(Of("evening").text, "Gem Glide is the best way to relax✨");
  EXPECT_EQ(Of("evening").repeatIntervalMs, 5 * kDay);
  const struct {
    int days;
    const char* text;
  } retention[] = {{3, "We really MISS you. 🏆Challenge for Highter Score!"},
                   {7, "It is time to relax🧠! Make your brain healthy and sharp!"},
                   {14, "✨Use your ultra-high IQ🧠. Challenge for high score!"}};
  for (int i = 0; i < 3; ++i) {
    const ScheduledNotification& n = Of("retention", i);
    EXPECT_EQ(n.title, "Gem Glide");
    EXPECT_EQ(n.text, retention[i].text);
    // Counted as whole days from the moment of launch, not to a fixed hour: a launch on the 16th
    // at 10:00 gives the 19th at 10:00.
    EXPECT_EQ(n.fireTimeMs, second + retention[i].days * kDay);
    EXPECT_FALSE(n.repeatIntervalMs.has_value());
  }
}

TEST_F(GameNotificationManagerTest, TheRunningGameShowsWhatFallsDue) {
  GameNotificationManager::SetService(service, true);
  Tools::SetClock([] { return Local(2026, 1, 15, 7, 59, 50); });
  Node& holder = Scene::Root().AddChild("GameNotificationManager");
  auto& manager = holder.AddComponent<GameNotificationManager>();
  manager.Start();  // schedules, and a first look at once: nothing is due
  manager.WaitForDueCheck();
  EXPECT_TRUE(display->shown.empty());

  // Looks again every half minute of real time while the game runs.
  Tools::SetClock([] { return Local(2026, 1, 15, 8, 0, 10); });
  // Only engine time moves here; the clock that decides what is due stays at 08:00:10. Waiting for
  // the check at the end makes the display ready to read.
  const auto run = [&](float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * Time::TargetFrameRate); ++frame) {
      Time::Advance(Time::FrameSeconds);
      manager.Update(Time::DeltaTime());
    }
    manager.WaitForDueCheck();
  };
  // Stops one second short of the next look, so the overdue reminder is not shown yet; the two
  // seconds after it cross the limit with a margin for frame rounding.
  run(GameNotificationManager::DueCheckSeconds - 1.0f);
  EXPECT_TRUE(display->shown.empty());
  run(2.0f);
  EXPECT_EQ(display->Texts(), std::vector<std::string>{"🏆Tap here to get new your best🏆"});
  // Shown once: nothing else is due until the evening.
  run(10 * GameNotificationManager::DueCheckSeconds);
  // Ten more intervals pass, but the repeat lies days ahead on the unmoved clock.
  EXPECT_EQ(display->shown.size(), 1u);
}

}  // namespace
}  // namespace gemglide
