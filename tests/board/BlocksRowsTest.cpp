#include <map>
#include <set>

#include <gtest/gtest.h>

#include "board/RowsFixture.h"

namespace gemglide {
namespace {

using test::SetBoard;

class BlocksRowsTest : public test::RowsTest {};

int CoveredCells(const RowList& row) {
  int cells = 0;
  for (const CellRecord& r : row) cells += r[BlockKey::Length];
  return cells;
}

// Checks the shape every generated row must have and returns its empty cells.
int CheckRowShape(const RowList& row) {
  int nextFree = 0;
  for (const CellRecord& c : row) {
    EXPECT_GE(c[BlockKey::Length], 1);
    EXPECT_LE(c[BlockKey::Length], 4);
    EXPECT_GE(c[BlockKey::Color], 1);
    EXPECT_LE(c[BlockKey::Color], 5);
    EXPECT_GE(c[BlockKey::Pos], nextFree);  // ascending, no overlap
    nextFree = c[BlockKey::Pos] + c[BlockKey::Length];
    EXPECT_LE(nextFree, 8);
    EXPECT_EQ(c[BlockKey::Ice], 0);
    EXPECT_EQ(c[BlockKey::Prop], 0);
  }
  return 8 - CoveredCells(row);
}

TEST_F(BlocksRowsTest, EmptyCellCountsFollowTheTable) {
  // Draws 0..55 give one empty cell, 56..82 two, 83..100 three: 56, 27 and
  // 18 outcomes out of 101. Moving one boundary by one draw shifts a share
  // by 1 %, far outside the tolerance.
  constexpr int kRows = 100000;
  std::map<int, int> counts;
  for (int i = 0; i < kRows; ++i) {
    const RowList row = Blocks::GetNextBlocksData();
    const int empty = CheckRowShape(row);
    ASSERT_FALSE(::testing::Test::HasFailure());
    ++counts[empty];
  }
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_NEAR(counts[1] * 100.0 / kRows, 56 * 100.0 / 101, 0.4);
  EXPECT_NEAR(counts[2] * 100.0 / kRows, 27 * 100.0 / 101, 0.4);
  EXPECT_NEAR(counts[3] * 100.0 / kRows, 18 * 100.0 / 101, 0.4);
  EXPECT_EQ(Counters().TotalBlockCount > kRows, true);
}

TEST_F(BlocksRowsTest, LengthsFollowTheCumulativePercentages) {
  struct Case {
    std::array<int, 4> rates;
    std::array<double, 4> expected;  // probability of lengths 1..4
  };
  const Case cases[] = {
      {{25, 50, 75, 100}, {26 / 101.0, 25 / 101.0, 25 / 101.0, 25 / 101.0}},
      {{0, 0, 100, 100}, {1 / 101.0, 0, 100 / 101.0, 0}},
      // Draws above the last percentage fall back to a uniform length.
      {{10, 20, 30, 40}, {11 / 101.0 + 60 / 404.0, 10 / 101.0 + 60 / 404.0, 10 / 101.0 + 60 / 404.0,
                          10 / 101.0 + 60 / 404.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rates[0]);
    SetLengthRates(c.rates);
    constexpr int kDraws = 100000;
    std::array<int, 5> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(Blocks::GetRandomLength())];
    for (std::size_t len = 1; len <= 4; ++len) {
      EXPECT_NEAR(counts[len] / static_cast<double>(kDraws), c.expected[len - 1], 0.004) << "length " << len;
    }
  }
}

TEST_F(BlocksRowsTest, ScheduleDecisions) {
  struct Case {
    int start, end, interval, cur, last;
    int expected;  // -1: random, 0 or cur
  };
  const Case cases[] = {
      {50, 100, 50, 40, 0, 0},      // before the window
      {50, 100, 50, 50, 0, 0},      // the window starts above its start
      {50, 100, 50, 101, 0, 99},    // window passed: placed now
      {50, 100, 50, 100, 99, 0},    // last 99: window (100, 150]
      {50, 100, 50, 151, 99, 149},  // and it passed
      {50, 100, 50, 150, 120, 0},   // last 120: window (150, 200]
      {50, 100, 50, 201, 120, 199},
      {100, 150, 200, 151, 0, 149},
      {100, 150, 200, 349, 149, 0},  // last 149: window (150, 350]
      {100, 150, 200, 351, 149, 349},
      {50, 100, 0, 500, 99, 0},  // no interval: no later window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cur << " after " << c.last);
    EXPECT_EQ(Blocks::ShouldSpecial(c.start, c.end, c.interval, c.cur, c.last), c.expected);
  }
  // Inside the window: placed with probability 1 / (E - S).
  int hits = 0;
  constexpr int kTrials = 50000;
  for (int i = 0; i < kTrials; ++i) {
    const int r = Blocks::ShouldSpecial(50, 100, 50, 80, 0);
    ASSERT_TRUE(r == 0 || r == 80);
    hits += r == 80;
  }
  EXPECT_NEAR(hits, kTrials / 50.0, 4 * std::sqrt(kTrials / 50.0));
}

int CountSpecial(const RowList& row, BlockSpecial special) {
  int n = 0;
  for (const CellRecord& r : row) n += r[BlockKey::Special] == static_cast<int>(special);
  return n;
}

TEST_F(BlocksRowsTest, BronzeAndGoldFollowTheirSchedules) {
  Constant::SpecialBronzeSwitch = true;
  Constant::SpecialGoldSwitch = true;
  Blocks::ResetData();
  std::vector<int> bronzeAt, goldAt;
  for (int i = 0; i < 400; ++i) {
    const RowList row = Blocks::GetNextBlocksData();
    const int bronze = CountSpecial(row, BlockSpecial::Bronze);
    const int gold = CountSpecial(row, BlockSpecial::Gold);
    ASSERT_LE(bronze + gold, 1) << "a row holds at most one special block";
    if (bronze) bronzeAt.push_back(Counters().TotalBlockCount);
    if (gold) {
      goldAt.push_back(Counters().TotalBlockCount);
      ReadyQueue::ReadyBlocksData().push_back(row);  // the gold block waits in the queue
    }
  }
  // Bronze: one in (50, 100], then one in every 50 blocks.
  ASSERT_GE(bronzeAt.size(), 5u);
  EXPECT_GT(bronzeAt[0], 50);
  EXPECT_LE(bronzeAt[0], 100 + 8);
  // Gold: exactly one, in its first window, while it stays queued.
  ASSERT_EQ(goldAt.size(), 1u);
  EXPECT_GT(goldAt[0], 100);
  EXPECT_LE(goldAt[0], 150 + 8);
}

TEST_F(BlocksRowsTest, ABronzeRowPostponesGold) {
  Constant::SpecialBronzeSwitch = true;
  Constant::SpecialGoldSwitch = true;
  Blocks::ResetData();
  // Both windows were passed without a hit.
  Counters().TotalBlockCount = 300;
  const RowList first = Blocks::GetNextBlocksData();
  EXPECT_EQ(CountSpecial(first, BlockSpecial::Bronze), 1);
  EXPECT_EQ(CountSpecial(first, BlockSpecial::Gold), 0);
  EXPECT_EQ(Counters().LastBronze, 99);
  EXPECT_EQ(Counters().LastGold, 0);
  // The gold schedule forces its block in a later row.
  int rows = 0;
  while (Counters().LastGold == 0 && rows < 20) {
    Blocks::GetNextBlocksData();
    ++rows;
  }
  EXPECT_EQ(Counters().LastGold, 149);
}

TEST_F(BlocksRowsTest, RainbowOnlyBehindItsSwitch) {
  int rainbows = 0;
  for (int i = 0; i < 200; ++i) rainbows += CountSpecial(Blocks::GetNextBlocksData(), BlockSpecial::Rainbow);
  EXPECT_EQ(rainbows, 0);
  Constant::SpecialRainbowSwitch = true;
  std::vector<int> gaps;
  int sinceLast = 0;
  for (int i = 0; i < 2000; ++i) {
    ++sinceLast;
    if (CountSpecial(Blocks::GetNextBlocksData(), BlockSpecial::Rainbow)) {
      gaps.push_back(sinceLast);
      sinceLast = 0;
    }
  }
  ASSERT_FALSE(gaps.empty());
  for (std::size_t i = 1; i < gaps.size(); ++i) {
    EXPECT_GE(gaps[i], Constant::BlockSpecialHangCountMin);
    EXPECT_LE(gaps[i], Constant::BlockSpecialHangCountMax);
  }
}

TEST_F(BlocksRowsTest, CanClearRowLeavesTheGapUnderAShortBottomBlock) {
  SetBoard({"aaaa.bb."});
  const RowList row = Blocks::GetNextBlocksDataCanClear();
  // The only candidate is the length-2 block at lie 5.
  std::set<int> covered;
  for (const CellRecord& r : row) {
    for (int i = 0; i < r[BlockKey::Length]; ++i) covered.insert(r[BlockKey::Pos] + i);
    EXPECT_EQ(r[BlockKey::Special], 0);
  }
  EXPECT_EQ(covered, (std::set<int>{0, 1, 2, 3, 4, 7}));
  EXPECT_EQ(Counters().TotalBlockCount, static_cast<int>(row.size()));

  // It completes the bottom row when it enters.
  Blocks::UpBlocks();
  Blocks::AddBlocks(row);
  EXPECT_FALSE(Blocks::DownBlocks().empty());
  std::vector<int> hangs;
  std::vector<CellRecord> specials;
  EXPECT_TRUE(Blocks::ClearBlocks(hangs, specials));
  EXPECT_EQ(hangs, std::vector<int>{0});
}

TEST_F(BlocksRowsTest, CanClearRowFallsBackToAnOrdinaryRow) {
  SetBoard({"aaaabbbb"});
  for (int i = 0; i < 50; ++i) {
    const RowList row = Blocks::GetNextBlocksDataCanClear();
    const int empty = CheckRowShape(row);
    EXPECT_GE(empty, 1);
    EXPECT_LE(empty, 3);
  }
}

TEST_F(BlocksRowsTest, TargetRowCount) {
  HangNumByScore table;
  table.data = {{1, 100, 4}, {2, 1000, 6}};
  Blocks::UpdateTables([&](BoardTables& t) { t.hangNumByScore = table; });
  EXPECT_EQ(Blocks::GetMaxHangNumByScore(0), 4);  // below every row: the first row's
  EXPECT_EQ(Blocks::GetMaxHangNumByScore(999), 4);
  EXPECT_EQ(Blocks::GetMaxHangNumByScore(1000), 6);
  for (int step : {0, 1, 2, 3}) {
    SetGuide(step, false);
    EXPECT_EQ(Blocks::GetMaxHangNumByScore(5000), step == 2 ? 5 : 2) << step;
  }
}

TEST_F(BlocksRowsTest, HelpDecision) {
  SP protect;
  SPItem weak{};
  weak.bestScore_min = 0;
  weak.bestScore_max = 1000;
  weak.curScore_min_1 = 0;
  weak.curScore_max_1 = 10;
  weak.rate_die_1 = 100;
  weak.rate_notDie_1 = 100;
  weak.curScore_min_2 = 10;
  weak.curScore_max_2 = 20;  // stage 2 gives no help
  protect.data = {weak};
  Blocks::UpdateTables([&](BoardTables& t) { t.sp = protect; });
  SPC sizes;
  sizes.data = {{1, 1, 0, 1}, {2, 3, 1, 0}};  // not in danger: always one row
  Blocks::UpdateTables([&](BoardTables& t) { t.spc = BoardTables::HelpSizePercentages(sizes); });

  EXPECT_EQ(Blocks::CheckSpecialProtect(), 1);
  Counters().SlideNumber = 15;
  EXPECT_EQ(Blocks::CheckSpecialProtect(), 0);
  Counters().SlideNumber = 0;
  Player::SetBestScore(1000);  // at the last row's bestScore_max: no help
  EXPECT_EQ(Blocks::CheckSpecialProtect(), 0);
  // The help sizes are kept as cumulative percentages.
  EXPECT_EQ(Blocks::GetSpcTable()->data[0].rate_notDie, 100);
  EXPECT_EQ(Blocks::GetSpcTable()->data[1].rate_die, 100);
}

}  // namespace
}  // namespace gemglide
