// The retention events on an injected clock: which are due for a first
// launch at one moment and a return at another, and that each goes out once.
#include <cstdlib>

#include "../support/UtcTime.h"
#include "ProfileFixture.h"
#include "profile/AFData.h"
#include "profile/Statistics.h"

namespace gemglide {
namespace {

using testing::UtcMillis;

class RetentionTest : public testing::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    setenv("TZ", "UTC0", 1);  // local time is UTC: stamps and wall clock agree
    tzset();
    Tools::SetClock([this] { return now; });
    Statistics::SetSink([this](const std::string& op, const std::string& name, const nlohmann::json&) {
      sent.push_back(op + " " + name);
    });
  }
  void TearDown() override {
    Statistics::SetSink(nullptr);
    Tools::SetClock(nullptr);
    ProfileTest::TearDown();
  }
  // First launch at `first`, then the app comes back at `back`.
  void FirstLaunchThenReturn(std::int64_t first, std::int64_t back) {
    now = first;
    Player::AddLoginDay();
    now = back;
    Statistics::SendRetention();
  }

  std::int64_t now = 0;
  std::vector<std::string> sent;
};

TEST_F(RetentionTest, EventsDueAfterTheFirstLaunch) {
  struct Case {
    const char* what;
    std::int64_t first, back;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"yesterday evening, this morning", UtcMillis(2026, 5, 1, 22), UtcMillis(2026, 5, 2, 8), {"SendAF day1_retention"}},
      {"thirty hours ago, two calendar days", UtcMillis(2026, 5, 1, 6), UtcMillis(2026, 5, 2, 12),
       {"SendAF day1_retention_24h", "SendAF day1_retention"}},
      {"thirty hours ago across two midnights", UtcMillis(2026, 5, 1, 22), UtcMillis(2026, 5, 3, 4),
       {"SendAF day1_retention_24h"}},
      {"three days and an hour", UtcMillis(2026, 5, 1, 10), UtcMillis(2026, 5, 4, 11),
       {"SendAF day3_retention_72h", "SendAF day3_retention"}},
      {"the same day", UtcMillis(2026, 5, 1, 8), UtcMillis(2026, 5, 1, 20), {}},
      {"five days later", UtcMillis(2026, 5, 1, 8), UtcMillis(2026, 5, 6, 9), {}},
  };
  for (const Case& c : cases) {
    SetUp();  // a new installation for each case
    sent.clear();
    FirstLaunchThenReturn(c.first, c.back);
    EXPECT_EQ(sent, c.sent) << c.what;
  }
}

TEST_F(RetentionTest, EachEventGoesOutOncePerInstallation) {
  FirstLaunchThenReturn(UtcMillis(2026, 5, 1, 6), UtcMillis(2026, 5, 2, 12));
  ASSERT_EQ(sent.size(), 2u);
  now += testing::kHourMillis;
  Statistics::SendRetention();
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_TRUE(CurrentAFData().day1_retention_24h);
}

}  // namespace
}  // namespace gemglide
