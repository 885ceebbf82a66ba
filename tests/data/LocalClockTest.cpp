// The profile's local-clock time stamps: the local wall clock now minus the
// local wall clock of 1970-01-01 00:00 UTC, and "today" judged on the local
// calendar. Time zones are POSIX rules or tzdata names set through TZ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/Tools.h"
#include "../support/UtcTime.h"

namespace gemglide {
namespace {

constexpr std::int64_t kHour = testing::kHourMillis;
using testing::UtcMillis;

class LocalClockTest : public ::testing::Test {
 protected:
  void TearDown() override { Tools::SetClock(nullptr); }
  void At(const char* zone, std::int64_t utc) {
    setenv("TZ", zone, 1);
    tzset();
    Tools::SetClock([utc] { return utc; });
  }
};

TEST_F(LocalClockTest, StampIsWallClockDistanceFromTheZonesEpoch) {
  struct Case {
    const char* zone;
    std::int64_t utc;
    std::int64_t expectedOffset;  // stamp minus UTC
  };
  const Case cases[] = {
      {"UTC0", UtcMillis(2026, 7, 1, 12), 0},
      {"CET-1CEST,M3.5.0,M10.5.0/3", UtcMillis(2026, 1, 15, 12), 0},      // winter: the 1970 offset
      {"CET-1CEST,M3.5.0,M10.5.0/3", UtcMillis(2026, 7, 15, 12), kHour},  // summer time
      {"EST5EDT,M3.2.0,M11.1.0", UtcMillis(2026, 1, 15, 12), 0},
      {"EST5EDT,M3.2.0,M11.1.0", UtcMillis(2026, 7, 15, 12), kHour},
  };
  for (const Case& c : cases) {
    At(c.zone, c.utc);
    EXPECT_EQ(Tools::GetLocalEpochMillis() - c.utc, c.expectedOffset) << c.zone;
  }
}

TEST_F(LocalClockTest, ZoneWhoseOffsetChangedSince1970) {
  // Portugal kept UTC+1 in 1970 and keeps UTC+0 in winter now.
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Lisbon")) GTEST_SKIP() << "no tzdata";
  At("Europe/Lisbon", UtcMillis(2026, 1, 15, 12));
  EXPECT_EQ(Tools::GetLocalEpochMillis() - UtcMillis(2026, 1, 15, 12), -kHour);
  EXPECT_TRUE(Tools::IsLocalEpochToday(Tools::GetLocalEpochMillis()));
}

TEST_F(LocalClockTest, TodayFollowsTheLocalCalendar) {
  const char* cet = "CET-1CEST,M3.5.0,M10.5.0/3";
  At(cet, UtcMillis(2026, 1, 15, 23, 30));  // 00:30 local on the 16th
  const std::int64_t now = Tools::GetLocalEpochMillis();
  EXPECT_TRUE(Tools::IsLocalEpochToday(now));
  EXPECT_TRUE(Tools::IsLocalEpochToday(now - 30 * 60000));    // local midnight
  EXPECT_FALSE(Tools::IsLocalEpochToday(now - 31 * 60000));   // 23:59 local on the 15th
  EXPECT_TRUE(Tools::IsLocalEpochToday(now + 23 * kHour));    // 23:30 local
  EXPECT_FALSE(Tools::IsLocalEpochToday(now + 24 * kHour));
  EXPECT_FALSE(Tools::IsLocalEpochToday(0));
}

}  // namespace
}  // namespace gemglide
