// The local notification service over its schedule file: firing what is
// due, repeats, clock jumps, a desktop without a notification server, and
// damaged or foreign schedule files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordingDisplay.h"
#include "data/Log.h"
#include "notifications/LocalNotificationService.h"
#include "../support/TempFolder.h"

namespace gemglide {
namespace {

namespace fs = std::filesystem;
using testing::RecordingDisplay;
using testing::TempFolder;

constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kStart = 1'767'225'600'000;  // 2026-01-01 00:00 UTC

ScheduledNotification Reminder(const std::string& kind, const std::string& text, std::int64_t at,
                               std::int64_t repeat = 0) {
  ScheduledNotification n;
  n.channelId = "c";
  n.kind = kind;
  n.title = "t";
  n.text = text;
  n.fireTimeMs = at;
  if (repeat > 0) n.repeatIntervalMs = repeat;
  return n;
}

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](LogLevel, const std::string&, const std::string& text) { log.push_back(text); });
  }
  void TearDown() override { Log::SetSink(nullptr); }

  // The morning and evening reminders and the three come-back ones.
  void ScheduleTheSet(LocalNotificationService& service) {
    service.ScheduleNotification(Reminder("morning", "m", kStart + 8 * kHour, 4 * kDay));
    service.ScheduleNotification(Reminder("evening", "e", kStart + 20 * kHour, 5 * kDay));
    service.ScheduleNotification(Reminder("retention", "r3", kStart + 3 * kDay));
    service.ScheduleNotification(Reminder("retention", "r7", kStart + 7 * kDay));
    service.ScheduleNotification(Reminder("retention", "r14", kStart + 14 * kDay));
  }
  std::vector<ScheduledNotification> Scheduled(const LocalNotificationService& service) {
    return service.Read().schedule.notifications;
  }

  TempFolder dir;
  std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
  std::vector<std::string> log;
};

TEST_F(ServiceTest, DueNotificationsFireOnceAndRepeatsMoveOn) {
  LocalNotificationService service(dir.Path(), display);
  ScheduleTheSet(service);
  EXPECT_TRUE(service.FireDue(kStart + 8 * kHour - 1).shown.empty());

  const auto report = service.FireDue(kStart + 8 * kHour);
  ASSERT_EQ(report.shown.size(), 1u);
  EXPECT_EQ(report.shown[0].text, "m");
  // The morning reminder is next due four days on; firing again shows nothing.
  EXPECT_TRUE(service.FireDue(kStart + 9 * kHour).shown.empty());
  for (const auto& n : Scheduled(service)) {
    if (n.kind == "morning") {
      EXPECT_EQ(n.fireTimeMs, kStart + 8 * kHour + 4 * kDay);
    }
  }

  // Day 3: the first come-back reminder goes, the others stay.
  EXPECT_EQ(display->Texts().size(), 1u);
  service.FireDue(kStart + 3 * kDay + 1);
  EXPECT_EQ(display->Texts(), (std::vector<std::string>{"m", "e", "r3"}));
  EXPECT_EQ(Scheduled(service).size(), 4u);
}

TEST_F(ServiceTest, ClockJumpsShowAtMostOneOfEachKindAndLoseNothing) {
  LocalNotificationService service(dir.Path(), display);
  ScheduleTheSet(service);

  // Forward by 30 days: every reminder is overdue, many times over.
  const std::int64_t later = kStart + 30 * kDay + 12 * kHour;
  const auto report = service.FireDue(later);
  std::vector<std::string> kinds;
  for (const auto& n : report.shown) kinds.push_back(n.kind);
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::string>{"evening", "morning", "retention"}));
  for (const auto& n : report.shown) {
    if (n.kind == "retention") {
      EXPECT_EQ(n.text, "r14");  // the one meant for now
    }
  }
  // The repeating reminders wait for their next turn, at the same time of day.
  auto left = Scheduled(service);
  ASSERT_EQ(left.size(), 2u);
  for (const auto& n : left) {
    EXPECT_GT(n.fireTimeMs, later);
    EXPECT_LE(n.fireTimeMs, later + *n.repeatIntervalMs);
    EXPECT_EQ((n.fireTimeMs - kStart) % kDay, n.kind == "morning" ? 8 * kHour : 20 * kHour);
  }

  // Back by 60 days: nothing fires, and the repeats are pulled in so that
  // they come within one interval of the new now.
  const std::int64_t earlier = later - 60 * kDay;
  EXPECT_TRUE(service.FireDue(earlier).shown.empty());
  left = Scheduled(service);
  ASSERT_EQ(left.size(), 2u);
  for (const auto& n : left) {
    EXPECT_GT(n.fireTimeMs, earlier);
    EXPECT_LE(n.fireTimeMs, earlier + *n.repeatIntervalMs);
  }
}

TEST_F(ServiceTest, WithoutANotificationServerTheScheduleIsKeptAndLoggedOnce) {
  display->available = false;
  LocalNotificationService service(dir.Path(), display);
  ScheduleTheSet(service);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(service.FireDue(kStart + 4 * kDay).displayUnavailable);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("no notification service") != std::string::npos; }),
            1);
  EXPECT_EQ(Scheduled(service).size(), 5u);

  // Once a server is there, what waited is shown, one of each kind.
  display->available = true;
  EXPECT_EQ(service.FireDue(kStart + 4 * kDay).shown.size(), 3u);
}

TEST_F(ServiceTest, CancelWithdrawsWhatIsOnScreenAndEmptiesTheSchedule) {
  LocalNotificationService service(dir.Path(), display);
  ScheduleTheSet(service);
  service.FireDue(kStart + 21 * kHour);
  ASSERT_EQ(display->shown.size(), 2u);
  EXPECT_TRUE(service.CancelAllDisplayedNotifications());
  EXPECT_EQ(display->closed, (std::vector<std::uint32_t>{101, 102}));
  EXPECT_TRUE(service.CancelAllScheduledNotifications());
  EXPECT_TRUE(Scheduled(service).empty());
  EXPECT_TRUE(service.Read().schedule.displayed.empty());
}

TEST_F(ServiceTest, DamagedOrForeignFilesAreMovedAsideAndTheScheduleRebuilt) {
  // No data folder yet is simply nothing scheduled.
  const auto none = LocalNotificationService(dir / "not-yet", display).Read();
  EXPECT_TRUE(none.ok && none.schedule.notifications.empty()) << none.error;
  const std::string bad[] = {
      "{\"format\": \"gemglide-notifications\", \"version\": 1, \"channel\": nul",  // cut short
      "[1, 2, 3]",                                                                      // not ours
      "{\"format\": \"something-else\", \"notifications\": []}",
      "{\"format\": \"gemglide-notifications\", \"version\": 9}",  // a newer game's
      // A repeat of zero would never move on.
      R"({"format": "gemglide-notifications", "version": 1, "channel": null, "nextId": 2, "displayed": [],
          "notifications": [{"id": 1, "channel": "c", "kind": "k", "title": "t", "text": "x", "smallIcon": "",
                             "largeIcon": "", "fireTimeMs": 5, "repeatIntervalMs": 0}]})",
  };
  for (const std::string& text : bad) {
    const fs::path file = dir / ScheduleFile::FileName;
    std::ofstream(file) << text;
    LocalNotificationService service(dir.Path(), display);
    const auto report = service.FireDue(kStart);
    EXPECT_TRUE(report.error.empty()) << text;
    EXPECT_TRUE(report.shown.empty());
    // The old file is kept beside a sound, empty schedule.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
        ++aside;
        fs::remove(entry.path());
      }
    }
    EXPECT_EQ(aside, 1) << text;
    const auto loaded = service.Read();
    EXPECT_TRUE(loaded.ok && !loaded.movedAside) << text;
    EXPECT_TRUE(loaded.schedule.notifications.empty());
    // And it fills again as ever.
    EXPECT_GT(service.ScheduleNotification(Reminder("k", "again", kStart)), 0);
    fs::remove(file);
  }
}

TEST(RealignTest, KeepsTheCycleAndLandsWithinOneInterval) {
  struct Case {
    std::int64_t fire, interval, now, expected;
  };
  const Case cases[] = {
      {100, 10, 100, 110},  // due exactly now: the next one
      {100, 10, 135, 140},
      {100, 10, 99, 100},   // not due, within one interval: unchanged
      {100, 10, 90, 100},
      {100, 10, 89, 90},  // back by a little over one interval
      {1000, 10, 0, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalNotificationService::Realign(c.fire, c.interval, c.now), c.expected)
        << c.fire << " " << c.interval << " " << c.now;
  }
}

}  // namespace
}  // namespace gemglide
