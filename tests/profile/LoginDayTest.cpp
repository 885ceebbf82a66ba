// The login-day counter on an injected clock: first launch, whole 24-hour
// periods counted on the first launch of each calendar day, one write per
// day, and a clock that goes backwards.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/UtcTime.h"
#include "ProfileFixture.h"
#include "profile/StoreKeys.h"

namespace gemglide {
namespace {

constexpr std::int64_t kHour = testing::kHourMillis;
using testing::UtcMillis;

class LoginDayTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // Local time is UTC here, so the wall clock and the stamps agree.
    setenv("TZ", "UTC0", 1);
    tzset();
    Tools::SetClock([this] { return now; });
  }
  // Starts the app again at `when`: a fresh profile loaded from the store.
  void LaunchAt(std::int64_t when) {
    now = when;
    Player::ResetState();
    Player::InitData();
    Player::AddLoginDay();
  }
  LoginData Stored() { return ManagerLocalData::GetTableData<LoginData>(StoreKey::Login).value(); }

  std::int64_t now = 0;
};

TEST_F(LoginDayTest, FirstLaunchStartsAtDayZero) {
  const std::int64_t first = UtcMillis(2026, 3, 10, 22);
  LaunchAt(first);
  EXPECT_EQ(Player::GetLoginDay(), 0);
  EXPECT_EQ(Player::GetFirstOpenAppTime(), first);
  EXPECT_EQ(store->writes[StoreKey::Login], 1);
  EXPECT_EQ(Stored()._firstDateTime, first);
  EXPECT_EQ(Stored().dayTimeStamp, first);
  EXPECT_EQ(Stored().dayNum, 0);
}

TEST_F(LoginDayTest, DaysAreWholePeriodsSampledOnTheFirstLaunchOfEachDay) {
  struct Case {
    std::int64_t later;  // after a first launch at 22:00
    int dayNum;
    bool newDay;
  };
  const Case cases[] = {
      {1 * kHour, 0, false},   // 23:00 the same day
      {23 * kHour, 0, true},   // 21:00 the next day: a new day, not yet 24 hours
      {25 * kHour, 1, true},   // 23:00 the next day
      {49 * kHour, 2, true},
      {24 * 40 * kHour, 40, true},
  };
  const std::int64_t first = UtcMillis(2026, 3, 10, 22);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later / kHour);
    ManagerLocalData::DeleteAll();
    store->writes.clear();
    LaunchAt(first);
    Player::AddDayRound();
    Player::AddDayStep(12);
    Player::UpdateDayBestScore(800);
    LaunchAt(first + c.later);
    EXPECT_EQ(Player::GetLoginDay(), c.dayNum);
    EXPECT_EQ(Player::GetFirstOpenAppTime(), first);
    EXPECT_EQ(Player::GetDayRound(), c.newDay ? 0 : 1);
    EXPECT_EQ(Player::GetDayBestScore(), c.newDay ? 0 : 800);
    EXPECT_EQ(Player::GetStepAverage(), c.newDay ? 0 : 12);
    EXPECT_EQ(Stored().dayTimeStamp, c.newDay ? first + c.later : first);
  }
}

TEST_F(LoginDayTest, TwoLaunchesOnOneDayWriteOnce) {
  LaunchAt(UtcMillis(2026, 3, 10, 0, 5));
  LaunchAt(UtcMillis(2026, 3, 10, 23, 55));
  Player::AddLoginDay();
  EXPECT_EQ(store->writes[StoreKey::Login], 1);
  LaunchAt(UtcMillis(2026, 3, 11, 0, 5));
  EXPECT_EQ(store->writes[StoreKey::Login], 2);
  EXPECT_EQ(Player::GetLoginDay(), 1);
}

TEST_F(LoginDayTest, ClockSetBeforeTheFirstLaunchNeverRestartsTheCount) {
  const std::int64_t first = UtcMillis(2026, 3, 10, 12);
  LaunchAt(first);
  LaunchAt(first - 30 * kHour);  // two calendar days back
  EXPECT_EQ(Player::GetLoginDay(), 0);
  LaunchAt(first + 24 * kHour);  // the clock put right again
  EXPECT_EQ(Player::GetLoginDay(), 1);
  EXPECT_EQ(Player::GetFirstOpenAppTime(), first);
}

TEST_F(LoginDayTest, StampsAreLocalClockTimes) {
  // Summer time one hour ahead of the zone's 1970 offset: stamps run an hour
  // ahead of UTC, and the day changes at local midnight.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  const std::int64_t first = UtcMillis(2026, 7, 10, 20);  // 22:00 local
  LaunchAt(first);
  EXPECT_EQ(Player::GetFirstOpenAppTime(), first + kHour);
  LaunchAt(UtcMillis(2026, 7, 10, 21, 30));  // 23:30 local, the same day
  EXPECT_EQ(store->writes[StoreKey::Login], 1);
  LaunchAt(UtcMillis(2026, 7, 10, 22, 30));  // 00:30 local, the next day
  EXPECT_EQ(store->writes[StoreKey::Login], 2);
  EXPECT_EQ(Player::GetLoginDay(), 0);
}

}  // namespace
}  // namespace gemglide
