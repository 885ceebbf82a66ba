/*
 * Tests which blocks turn to ice or stone, and when. Each test draws a board, sets the level row
 * and limits, then calls the picker, which changes the chosen records in place and returns their
 * indices, or an empty optional when nothing is due. Picks are random, so tests either leave few
 * candidates or repeat the draw and look at the whole outcome.
 */
#include <set>

#include <gtest/gtest.h>

#include "board/RowsFixture.h"

namespace gemglide {
namespace {

using test::SetBoard;

class BlocksIceTest : public test::RowsTest {
 protected:
  void SetUp() override {
    RowsTest::SetUp();
    Constant::IceBlockSwitch = true;
    // The weights are for freezing one, two or three blocks at a time; {1, 0, 0} makes it one each
    // time.
    SetIceLevel(/*deltaStep=*/1, /*maxIce=*/5, /*hangNum=*/10, {1, 0, 0});
  }
  static void SetIceLevel(int deltaStep, int maxIce, int hangNum, std::array<int, 3> weights) {
    Level levels;
    // A single row that applies from score 0 is in force at once, so tests need no score to get
    // freezing started.
    LevelItem row{};
    row.level = 1;
    row.score_ice = 0;
    row.ice_1 = weights[0];
    row.ice_2 = weights[1];
    row.ice_3 = weights[2];
    row.hang_num = hangNum;
    row.delta_step = deltaStep;
    row.max_ice_num = maxIce;
    levels.data = {row};
    Blocks::UpdateTables([&](BoardTables& t) { t.levelData = levels; });
  }
  // The index must be a block's leftmost cell; for other cells there is no record and the pointer
  // is null.
  static int IceAt(int pos) { return (*Blocks::GetBlockDataByIndex(pos))[BlockKey::Ice]; }
};

TEST_F(BlocksIceTest, NothingFreezesWithTheSwitchOffOrBeforeAnyRowApplies) {
  SetBoard({"aabbccdd"});
  Constant::IceBlockSwitch = false;
  EXPECT_FALSE(Blocks::GetIceBlocks());
  Constant::IceBlockSwitch = true;
  Blocks::UpdateTables([](BoardTables& t) { t.levelData->data[0].score_ice = 500; });  // the score is 0
  EXPECT_FALSE(Blocks::GetIceBlocks());
}

TEST_F(BlocksIceTest, FreezingWaitsItsTurnsAndRestartsTheCount) {
  SetIceLevel(3, 5, 10, {1, 0, 0});
  SetBoard({"aabbccdd"});
  // With a step of 3 the first two calls only count and the third freezes. The count then starts
  // over, so the sixth call is the next to succeed.
  EXPECT_FALSE(Blocks::GetIceBlocks());
  EXPECT_FALSE(Blocks::GetIceBlocks());
  const auto third = Blocks::GetIceBlocks();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->size(), 1u);
  EXPECT_EQ(IceAt(third->front()), 2);
  EXPECT_FALSE(Blocks::GetIceBlocks());
  EXPECT_FALSE(Blocks::GetIceBlocks());
  EXPECT_TRUE(Blocks::GetIceBlocks());
}

TEST_F(BlocksIceTest, TheLimitHoldsUntilABlockThaws) {
  SetIceLevel(1, 2, 10, {1, 0, 0});
  SetBoard({"aabbccdd"});
  (*Blocks::GetBlockDataByIndex(0))[BlockKey::Ice] = 2;
  (*Blocks::GetBlockDataByIndex(2))[BlockKey::Ice] = 2;
  EXPECT_EQ(Blocks::GetCurIceCount(), 2);
  // The step is 1, so a freeze is due on each call, and only the limit of two frozen blocks can
  // hold it back.
  EXPECT_FALSE(Blocks::GetIceBlocks());
  EXPECT_FALSE(Blocks::GetIceBlocks());
  (*Blocks::GetBlockDataByIndex(0))[BlockKey::Ice] = 1;  // thawed
  const auto frozen = Blocks::GetIceBlocks();
  ASSERT_TRUE(frozen);
  ASSERT_EQ(frozen->size(), 1u);
  EXPECT_NE(frozen->front(), 2);  // a frozen block is never picked again
}

TEST_F(BlocksIceTest, OnlyPlainUnfrozenBlocksOfTheTopRowsQualify) {
  // A limit of 50 is out of reach here and three blocks are asked for per draw, so only the rules
  // for candidates restrict the result.
  SetIceLevel(1, 50, 2, {0, 0, 1});
  // Row count 6: only rows 5 and 4 qualify.
  SetBoard({"a.......", "bb.c....", "d.......", "e.......", "f.......", "g......."});
  (*Blocks::GetBlockDataByIndex(35))[BlockKey::Special] = static_cast<int>(BlockSpecial::Bronze);
  std::set<int> seen;
  // Thirty rounds give each qualifying block ample chance to appear. The fallback to an empty list
  // covers a round that freezes nothing.
  for (int i = 0; i < 30; ++i) {
    const std::vector<int> frozen = Blocks::GetIceBlocks().value_or(std::vector<int>{});
    for (int pos : frozen) {
      seen.insert(pos);
      (*Blocks::GetBlockDataByIndex(pos))[BlockKey::Ice] = 1;  // thaw for the next round
    }
  }
  // Row 5 starts at 40 and row 4 at 32. The block at 35 is also in row 4 but is bronze, and the
  // others lie too low.
  EXPECT_EQ(seen, (std::set<int>{40, 32}));
}

TEST_F(BlocksIceTest, IceRates) {
  LevelItem row{};
  row.ice_1 = 1;
  row.ice_2 = 1;
  row.ice_3 = 0;
  Blocks::SetIceRandomRate(row);
  // Weights become running percentages: 1 of 2 is 50, 2 of 2 is 100, and a weight of 0 adds
  // nothing, so the third entry repeats 100 and is never reached.
  EXPECT_EQ(Blocks::Current().GetIceRandomRate(), (std::array<std::array<int, 2>, 3>{{{1, 50}, {2, 100}, {3, 100}}}));
  // One block for draws up to 50, two otherwise.
  SetIceLevel(1, 50, 10, {1, 1, 0});
  std::map<std::size_t, int> counts;
  for (int i = 0; i < 4000; ++i) {
    // A fresh board each round keeps earlier ice from piling up; sixteen single blocks always
    // leave enough to pick, so the optional holds a value.
    SetBoard({"abcdabcd", "abcdabcd"});
    ++counts[Blocks::GetIceBlocks()->size()];
  }
  EXPECT_EQ(counts.size(), 2u);
  // Draws run from 0 to 100 inclusive, so 51 of 101 values mean one block, about 0.505. Over 4000
  // rounds chance moves the share by about 0.008, well inside the tolerance.
  EXPECT_NEAR(counts[1] / 4000.0, 51 / 101.0, 0.03);
}

TEST_F(BlocksIceTest, StonesPickShortPlainBlocksWithinTheirLimits) {
  Constant::StoneSwitch = true;
  Constant::StoneScoreGenerate = 0;
  Constant::StoneGenerateHang = 0;
  // The top row starts at index 8, so its blocks are at 8, 11 and 13. Those of length 3 and 4 are
  // too long to become stone.
  SetBoard({"aaab.ccc", "dddd.e.f"});
  (*Blocks::GetBlockDataByIndex(7))[BlockKey::Special] = static_cast<int>(BlockSpecial::Gold);
  (*Blocks::GetBlockDataByIndex(5))[BlockKey::Ice] = 2;
  // Candidates: only the single at 11 (length 1) in row 1; 5 is frozen, 7 gold.
  const auto stone = Blocks::GetStoneBlocks();
  ASSERT_TRUE(stone);
  EXPECT_EQ(*stone, std::vector<int>{11});
  EXPECT_EQ((*Blocks::GetBlockDataByIndex(11))[BlockKey::Special], static_cast<int>(BlockSpecial::Stone));
  EXPECT_EQ(Counters().StoneCountGenerate, 1);
  EXPECT_EQ(Blocks::Current().CurStoneHang(), 0);
  EXPECT_FALSE(Blocks::GetStoneBlocks());  // no candidate left

  // Limits: score, rows since the last stone, and the stone count.
  SetBoard({"a.b.c..."});
  Constant::StoneScoreGenerate = 10;
  EXPECT_FALSE(Blocks::GetStoneBlocks());
  Constant::StoneScoreGenerate = 0;
  Constant::StoneGenerateHang = 3;
  EXPECT_FALSE(Blocks::GetStoneBlocks());
  Blocks::Current().SetCurStoneHang(3);
  // Reaching the required three rows is enough. Success puts the row count back to 0, so it has to
  // be set again below, or the last refusal could come from spacing instead of the stone count.
  EXPECT_TRUE(Blocks::GetStoneBlocks());
  Blocks::Current().SetCurStoneHang(3);
  // One stone on the board and one queued stay below the limit of two; two
  // queued reach it.
  ReadyQueue::ReadyBlocksData() = {{MakeRecord(1, 1, 0, 4)}};
  EXPECT_FALSE(Blocks::BlockHaveStone());
  ReadyQueue::ReadyBlocksData() = {{MakeRecord(1, 1, 0, 4), MakeRecord(1, 1, 2, 4)}};
  EXPECT_TRUE(Blocks::BlockHaveStone());
  EXPECT_FALSE(Blocks::GetStoneBlocks());
}

}  // namespace
}  // namespace gemglide
