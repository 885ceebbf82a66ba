/*
 * Checks the helpers in Tools: random draws and shuffles, rounding, dates and the clock, number
 * text and asset loading. Draws and shuffles both follow from the seed, but a shuffle does not
 * disturb the draws. A RandomState carries a count of each, which lets a saved game continue with
 * the same numbers. The time tests replace the clock with a fixed moment and set the time zone
 * through TZ, since a local date depends on both.
 */
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <set>

#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

class ToolsTest : public test::CoreStateTest {};

TEST_F(ToolsTest, RangeDrawsCoverBothEnds) {
  Tools::SetSeed(7);
  std::set<int> seen;
  // With 101 possible values, 20000 draws give each about 198 chances, so a missing value means a
  // range error and not bad luck. The fixed seed makes the outcome repeatable.
  for (int i = 0; i < 20000; ++i) {
    const int n = Tools::GetNumFromRange(0, 100);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 100);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Tools::GetNumFromRange(1, 1), 1);
  // A range given the wrong way round yields its first bound.
  EXPECT_EQ(Tools::GetNumFromRange(5, 2), 5);
  const int wide = Tools::GetNumFromRange(INT_MIN, INT_MAX);
  (void)wide;  // the full int range is drawable without overflow
}

TEST_F(ToolsTest, ASeedReplaysTheSameDraws) {
  const auto draws = [] {
    std::vector<int> out;
    for (int i = 0; i < 50; ++i) out.push_back(Tools::GetNumFromRange(0, 1000));
    return out;
  };
  Tools::SetSeed(42);
  const auto first = draws();
  Tools::SetSeed(42);
  EXPECT_EQ(draws(), first);
  Tools::SetSeed(43);
  EXPECT_NE(draws(), first);
}

TEST_F(ToolsTest, ShufflingNeverShiftsTheMainSequence) {
  Tools::SetSeed(9);
  const int a1 = Tools::GetNumFromRange(0, 1 << 30);
  const int a2 = Tools::GetNumFromRange(0, 1 << 30);
  Tools::SetSeed(9);
  const int b1 = Tools::GetNumFromRange(0, 1 << 30);
  const std::vector<int> shuffled = Tools::RandomSortList(std::vector<int>{1, 2, 3, 4, 5, 6});
  const int b2 = Tools::GetNumFromRange(0, 1 << 30);
  EXPECT_EQ(a1, b1);
  // Both are the second draw after seed 9, but a shuffle came before b2. If shuffles used the same
  // sequence, b2 would be a later number.
  EXPECT_EQ(a2, b2);
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), std::vector<int>{1, 2, 3, 4, 5, 6}.begin()));
}

TEST_F(ToolsTest, ARestoredRandomStateGoesOnWithTheDrawsThatCameNext) {
  // Draws over a wide range and shuffles, then the state, then what
  // follows; restoring the state in a process seeded otherwise, or
  // never seeded, gives what followed.
  const auto play = [] {
    std::vector<int> out;
    for (int i = 0; i < 30; ++i) out.push_back(Tools::GetNumFromRange(0, (1 << 30) + 7));
    for (int v : Tools::RandomSortList(std::vector<int>{1, 2, 3, 4, 5})) out.push_back(v);
    return out;
  };
  for (const bool seeded : {true, false}) {
    SCOPED_TRACE(seeded ? "seeded" : "unseeded");
    // Even without SetSeed, the state that is read out must be enough to repeat what follows.
    Tools::ResetRandom();
    if (seeded) Tools::SetSeed(11);
    play();
    const RandomState state = Tools::GetRandomState();
    // A lower bound and not an exact count, which leaves room for a draw that counts more than
    // once. The single shuffle is counted exactly.
    EXPECT_GE(state.draws, 30u);
    EXPECT_EQ(state.shuffles, 1u);
    const auto next = play();
    // Moves the generator somewhere else first, so that matching numbers can only come from the
    // restored state.
    Tools::SetSeed(999);
    ASSERT_TRUE(Tools::SetRandomState(state));
    EXPECT_EQ(Tools::GetRandomState(), state);
    EXPECT_EQ(play(), next);
  }
  // A count no game reaches is refused and changes nothing.
  Tools::SetSeed(5);
  const RandomState before = Tools::GetRandomState();
  // Each count is tried alone, one past the limit, so both have to be checked.
  EXPECT_FALSE(Tools::SetRandomState({5, Tools::MaxRestoredDraws + 1, 0}));
  EXPECT_FALSE(Tools::SetRandomState({5, 0, Tools::MaxRestoredDraws + 1}));
  EXPECT_EQ(Tools::GetRandomState(), before);
}

TEST_F(ToolsTest, ShuffleIsReproducibleAndReachesEveryOrder) {
  EXPECT_TRUE(Tools::RandomSortList(std::vector<int>{}).empty());
  EXPECT_EQ(Tools::RandomSortList(std::vector<int>{7}), std::vector<int>{7});

  Tools::SetSeed(3);
  std::vector<std::vector<int>> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(Tools::RandomSortList(std::vector<int>{1, 2, 3, 4}));
  Tools::SetSeed(3);
  // The shuffles are compared run by run: the seed fixes the whole series, not just the first
  // order.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Tools::RandomSortList(std::vector<int>{1, 2, 3, 4}), runs[i]);

  std::set<std::vector<int>> orders;
  for (int i = 0; i < 2000; ++i) orders.insert(Tools::RandomSortList(std::vector<int>{1, 2, 3}));
  // Three items have 3 * 2 * 1 = 6 orders, and 2000 shuffles would give each about 333 times.
  EXPECT_EQ(orders.size(), 6u);
}

TEST_F(ToolsTest, ChinaRoundTakesHalvesAwayFromZero) {
  struct Case {
    float in;
    int out;
  };
  // Halves move away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3. Values too large
  // for an int stop at its limits, since a plain conversion would be undefined.
  for (const Case& c : {Case{2.5f, 3}, Case{-2.5f, -3}, Case{54.5f, 55}, Case{54.49f, 54}, Case{0.5f, 1},
                        Case{-0.5f, -1}, Case{0.49f, 0}, Case{1.0f, 1}, Case{-1.4f, -1}, Case{1e20f, INT_MAX},
                        Case{-1e20f, INT_MIN}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Tools::ChinaRound(c.in), c.out);
  }
  // NaN has no int value either and is defined here as 0.
  EXPECT_EQ(Tools::ChinaRound(std::nanf("")), 0);
}

constexpr std::int64_t kHour = 3600 * 1000;

TEST_F(ToolsTest, DiffDaysTruncatesTowardZero) {
  const DateTime tenAm{10 * kHour};
  struct Case {
    std::int64_t endMillis;
    int days;
  };
  // Ten o'clock to hour 33 is 23 hours, so 0 days, and to hour 34 exactly 24 hours, so 1.
  // Backwards, hour -15 is 25 hours earlier and gives -1, where rounding down would give -2.
  for (const Case& c : {Case{33 * kHour, 0}, Case{35 * kHour, 1}, Case{34 * kHour, 1}, Case{10 * kHour, 0},
                        Case{-13 * kHour, 0}, Case{-15 * kHour, -1}, Case{10 * kHour + 30 * 24 * kHour, 30}}) {
    SCOPED_TRACE(c.endMillis);
    EXPECT_EQ(Tools::DiffDays(tenAm, DateTime{c.endMillis}), c.days);
  }
}

// Runs a body in a fixed time zone and restores the previous one.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) _old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  // An empty _old stands for a variable that was not set, so it is removed again instead of being
  // set to nothing. The C library takes up the change through tzset.
  ~TimeZone() {
    if (_old.empty()) unsetenv("TZ");
    else setenv("TZ", _old.c_str(), 1);
    tzset();
  }

 private:
  std::string _old;
};

TEST_F(ToolsTest, LocalTimeAndToday) {
  TimeZone zone("UTC-9");  // nine hours east of UTC, no daylight saving
  // 2026-12-23 20:00 UTC is 2026-12-24 05:00 local.
  const std::int64_t now = 1798056000000;
  Tools::SetClock([now] { return now; });
  EXPECT_EQ(Tools::GetCurrentTimeMillis(), now);
  EXPECT_EQ(Tools::Now().wallMillis, now + 9 * kHour);
  EXPECT_TRUE(Tools::IsToday(now));
  // Local time is 05:00, so the day began 5 hours ago and ends in 19. The first millisecond
  // belongs to the day, and the midnight that ends it does not.
  EXPECT_TRUE(Tools::IsToday(now - 5 * kHour));   // local midnight
  EXPECT_FALSE(Tools::IsToday(now - 5 * kHour - 1));
  EXPECT_FALSE(Tools::IsToday(now + 19 * kHour));  // local midnight of the next day
  EXPECT_TRUE(Tools::IsToday(now + 19 * kHour - 1));
}

TEST_F(ToolsTest, RealClockIsCloseToTheSystemClock) {
  const std::int64_t t = Tools::GetCurrentTimeMillis();
  const std::int64_t sys = static_cast<std::int64_t>(std::time(nullptr)) * 1000;
  // std::time drops the fraction of a second, so the two can differ by almost 1000 ms even when
  // read together. The wider limit allows for a slow machine.
  EXPECT_LT(std::llabs(t - sys), 5000);
}

TEST_F(ToolsTest, NumbersAreGroupedInThousands) {
  // The test environment has no locale grouping, which falls back to ",".
  struct Case {
    int in;
    const char* out;
  };
  // INT_MIN is included because its positive counterpart does not fit an int, so the sign cannot
  // be handled by simply negating the number.
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                        Case{-1234, "-1,234"}, Case{INT_MIN, "-2,147,483,648"}}) {
    EXPECT_EQ(Tools::NumToStandard(c.in), c.out);
  }
}

TEST_F(ToolsTest, SettingStringsSplitIntoIntegers) {
  EXPECT_EQ(Tools::SplitInts("50,100,50", ','), (std::vector<int>{50, 100, 50}));
  EXPECT_EQ(Tools::SplitInts("1:0:0", ':'), (std::vector<int>{1, 0, 0}));
  // The separator at the end adds no third entry.
  EXPECT_EQ(Tools::SplitInts("2:x:", ':'), (std::vector<int>{2, 0}));  // unreadable parts read 0
  EXPECT_TRUE(Tools::SplitInts("", ',').empty());
}

TEST_F(ToolsTest, LoadingWithoutALoaderReportsAnError) {
  TextAssetResult seen;
  // With no loader set, the callback still runs, and does so before the call returns. A caller
  // waiting for an answer is therefore not left hanging.
  Tools::LoadAssetAsync("data_unitScore", [&](const TextAssetResult& r) { seen = r; });
  EXPECT_FALSE(seen.ok);
  EXPECT_NE(seen.error.find("data_unitScore"), std::string::npos);
}

}  // namespace
}  // namespace gemglide
