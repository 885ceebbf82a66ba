/*
 * Checks what special blocks do to the blocks around them, on boards drawn with the top row first
 * and positions counted as row * 8 + column from the bottom. Edge blocks lie directly above or
 * below a special block and are named by their leftmost cell. The rainbow and bronze tests copy
 * the special's record, empty its slot, rebuild the map and then run the effect, which has to work
 * from the record alone. Gold is also looked up in the ready queue, shared static state that
 * TearDown clears.
 */
#include <set>

#include <gtest/gtest.h>

#include "board/ReadyQueue.h"
#include "support/BoardPicture.h"

namespace gemglide {
namespace {

using test::MapPicture;
using test::SetBoard;

class BlocksSpecialTest : public test::CoreStateTest {
 protected:
  void TearDown() override {
    ReadyQueue::ResetState();
    CoreStateTest::TearDown();
  }
  static void SetSpecial(int pos, BlockSpecial special) {
    (*Blocks::GetBlockDataByIndex(pos))[BlockKey::Special] = static_cast<int>(special);
  }
  static void SetIce(int pos, int ice) { (*Blocks::GetBlockDataByIndex(pos))[BlockKey::Ice] = ice; }
};

TEST_F(BlocksSpecialTest, EdgeBlocksAreFoundAboveAndBelowInSearchOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> board;  // the special block is a length-2 "s" block
    int special;
    // Expected order: column by column, above before below. For a special on 11 and 12 that is 19,
    // 3, then 20, 4. A block that spans both columns appears once.
    std::vector<int> edges;
  };
  std::vector<std::string> topRow(10, "........");
  topRow[0] = "...ss...";
  topRow[1] = "...ab...";
  const Case cases[] = {
      {"heads above and below within the columns",
       {"........", "...ab...", "...ss...", "...cd..."},
       11,
       {19, 3, 20, 4}},
      {"a block above reaching over the head from the left",
       {"........", ".aaaa...", "...ss...", "........"},
       11,
       {17}},
      {"a block below reaching under the head from the left",
       {"........", "........", "...ss...", "..aaa..."},
       11,
       {2}},
      {"top row: nothing above", topRow, 75, {67, 68}},
      {"bottom row: nothing below", {"...ab...", "...ss..."}, 3, {11, 12}},
      {"neighbours in the same row are not edges", {"..assb.."}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoard(c.board);
    EXPECT_EQ(Blocks::GetSpecialEdgeBlocks(*Blocks::GetBlockDataByIndex(c.special)), c.edges);
  }
}

TEST_F(BlocksSpecialTest, TheLongBlockAboveIsFoundThoughItsHeadIsElsewhere) {
  // A length-2 special at lie 3 of row 4, a length-4 block with its head at
  // lie 1 of row 5.
  SetBoard({".aaaa...", "...ss..."});
  // Four rows are 32 positions, so the heads go from 9 to 41 and from 3 to 35.
  Blocks::MoveBlock({0, 4, 9});
  Blocks::MoveBlock({0, 4, 3});
  EXPECT_EQ(Blocks::GetSpecialEdgeBlocks(*Blocks::GetBlockDataByIndex(35)), (std::vector<int>{41}));
}

TEST_F(BlocksSpecialTest, RainbowClearsEdgesAndThawsFrozenOnes) {
  SetBoard({"...ab...", "...ss...", "...cc..."});
  SetIce(20, 2);
  const CellRecord rainbow = *Blocks::GetBlockDataByIndex(11);
  Blocks::ClearBlockDataByIndex(11);  // its row has just cleared
  Blocks::UpdateMap();
  // The frozen block at 20 is in the result although it stays, so a caller can't treat the list as
  // removed blocks. The block at 3 covers both columns and is listed once.
  EXPECT_EQ(Blocks::ClearSpecialEdgeBlocks(rainbow), (std::vector<int>{19, 3, 20}));
  EXPECT_FALSE(Blocks::HaveBlock(19));
  EXPECT_FALSE(Blocks::HaveBlock(3));
  EXPECT_TRUE(Blocks::HaveBlock(20));
  EXPECT_EQ((*Blocks::GetBlockDataByIndex(20))[BlockKey::Ice], 1);
  EXPECT_EQ(MapPicture(3), (std::vector<std::string>{"....#...", "........", "........"}));
}

// The length-2 block at 3 becomes two of length 1, at 3 and 4, both with colour 2 and ice 2. The
// pair {3, 4} links the old position, kept by the first piece, to the second piece.
TEST_F(BlocksSpecialTest, BronzeSplitsEdgeBlocksKeepingColourAndIce) {
  SetBoard({"..aaaa..", "...ss...", "...bb..."});
  SetIce(3, 2);
  SetSpecial(18, BlockSpecial::Bronze);
  const CellRecord bronze = *Blocks::GetBlockDataByIndex(11);
  Blocks::ClearBlockDataByIndex(11);
  Blocks::UpdateMap();
  std::vector<CellRecord> newBlocks;
  std::vector<std::array<int, 2>> edgeToNew;
  // The length-4 block above (head at 18) is bronze itself: listed, not split.
  EXPECT_EQ(Blocks::SplitSpecialEdgeBlocks(bronze, newBlocks, edgeToNew), (std::vector<int>{3}));
  EXPECT_EQ(newBlocks, (std::vector<CellRecord>{{1, 2, 3, 0, 2, 0}, {1, 2, 4, 0, 2, 0}}));
  EXPECT_EQ(edgeToNew, (std::vector<std::array<int, 2>>{{3, 4}}));
  EXPECT_EQ(*Blocks::GetBlockDataByIndex(4), newBlocks[1]);
  EXPECT_TRUE(Blocks::HaveBlock(18));
}

TEST_F(BlocksSpecialTest, BronzeSplitPieceLengths) {
  struct Case {
    const char* below;
    std::vector<std::vector<int>> allowed;  // possible piece lengths
  };
  // Length 4 is halved, length 3 splits either way round, and length 1 can't be split.
  const Case cases[] = {{"aaaa....", {{2, 2}}}, {"aaa.....", {{1, 2}, {2, 1}}}, {"a.......", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    std::set<std::vector<int>> seen;
    for (int trial = 0; trial < 200; ++trial) {
      SetBoard({"ss......", c.below});
      const CellRecord bronze = *Blocks::GetBlockDataByIndex(8);
      Blocks::ClearBlockDataByIndex(8);
      Blocks::UpdateMap();
      std::vector<CellRecord> newBlocks;
      std::vector<std::array<int, 2>> edgeToNew;
      Blocks::SplitSpecialEdgeBlocks(bronze, newBlocks, edgeToNew);
      std::vector<int> lengths;
      for (const CellRecord& r : newBlocks) lengths.push_back(r[BlockKey::Length]);
      // An unsplit block gives no lengths; skipping it leaves the set empty, as the last case
      // expects.
      if (!lengths.empty()) seen.insert(lengths);
    }
    EXPECT_EQ(seen, std::set<std::vector<int>>(c.allowed.begin(), c.allowed.end()));
  }
}

TEST_F(BlocksSpecialTest, GoldEffectFollowsTheWeights) {
  struct Case {
    const char* weights;
    std::array<int, 3> expectedShare;  // per cent of draws, roughly
  };
  // A fourth weight counts in the total and goes to the last type: 1:1:2:4 has a sum of 8, so the
  // shares are 1/8, 1/8 and 6/8. With all weights zero the type is 0.
  const Case cases[] = {{"1:0:0", {100, 0, 0}}, {"0:1:0", {0, 100, 0}}, {"1:1:1", {34, 33, 33}},
                        {"0:0:0", {100, 0, 0}}, {"1:1:2:4", {13, 12, 75}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weights);
    // The weights are kept after the first draw, so without this reset each later case would still
    // draw with the first case's weights.
    Blocks::ResetState();
    Constant::SpecialGoldEffWeight = c.weights;
    std::array<int, 3> counts{};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(Blocks::GetSpecialGoldEffType())];
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(counts[i] * 100.0 / kDraws, c.expectedShare[i], 2.0) << i;
  }
  // The weights are read at the first gold effect and kept.
  Blocks::ResetState();
  Constant::SpecialGoldEffWeight = "1:0:0";
  Blocks::GetSpecialGoldEffType();
  Constant::SpecialGoldEffWeight = "0:1:0";
  // The new weights would give 1 on every draw, so 0 shows that the old ones are in use.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Blocks::GetSpecialGoldEffType(), 0);
}

TEST_F(BlocksSpecialTest, ColourClearTakesTheLargestPlainGroup) {
  // Red (d): plain blocks at 2, 8 and 12 and a gold one at 10; blue (a): 0, 14.
  SetBoard({"d.d.d.aa", "a.ddb..."});
  SetSpecial(10, BlockSpecial::Gold);
  SetIce(12, 2);
  // Red wins with three plain blocks against two blue ones; the gold block isn't counted. The
  // frozen block at 12 counts and is listed, but only its ice goes down.
  const auto cleared = Blocks::ClearColorBlocks();
  ASSERT_TRUE(cleared);
  EXPECT_EQ(*cleared, (std::vector<int>{2, 8, 12}));
  EXPECT_FALSE(Blocks::HaveBlock(2));
  EXPECT_FALSE(Blocks::HaveBlock(8));
  EXPECT_EQ((*Blocks::GetBlockDataByIndex(12))[BlockKey::Ice], 1);  // thawed, not cleared
  EXPECT_TRUE(Blocks::HaveBlock(10));                              // special blocks stay
  EXPECT_TRUE(Blocks::HaveBlock(0));
  EXPECT_EQ(MapPicture(2), (std::vector<std::string>{"..#.#.##", "#...#..."}));
}

TEST_F(BlocksSpecialTest, ColourClearBreaksTiesEitherWay) {
  std::set<int> clearedColours;
  for (int trial = 0; trial < 100; ++trial) {
    SetBoard({"a.a.a.a.", "d.d.d.d.", "a.d.b..."});  // 5 blue, 5 red, 1 green
    const auto cleared = Blocks::ClearColorBlocks();
    ASSERT_TRUE(cleared);
    ASSERT_EQ(cleared->size(), 5u);
    for (int pos : *cleared) EXPECT_FALSE(Blocks::HaveBlock(pos));
    // The positions ascend, so a list starting with 0 is the blue group (colour 1); red's lowest
    // is 2.
    clearedColours.insert(cleared->front() == 0 ? 1 : 4);
  }
  EXPECT_EQ(clearedColours, (std::set<int>{1, 4}));
}

// No plain group exists, whether the board holds just a bronze block or nothing; the result is
// then an empty optional.
TEST_F(BlocksSpecialTest, ColourClearWithoutPlainBlocksDoesNothing) {
  SetBoard({"a......."});
  SetSpecial(0, BlockSpecial::Bronze);
  EXPECT_FALSE(Blocks::ClearColorBlocks());
  EXPECT_TRUE(Blocks::HaveBlock(0));
  Blocks::ResetData();
  EXPECT_FALSE(Blocks::ClearColorBlocks());
}

// Each call changes one gold block, the lowest position first, and returns that position; -1 means
// none is left.
TEST_F(BlocksSpecialTest, GoldTurnsCommonLowestFirst) {
  SetBoard({"..a.....", "b......."});
  SetSpecial(10, BlockSpecial::Gold);
  SetSpecial(0, BlockSpecial::Gold);
  EXPECT_EQ(Blocks::ChangeGoldToCommon(), 0);
  EXPECT_FALSE(Blocks::HaveSpecial(0));
  EXPECT_TRUE(Blocks::HaveSpecial(10));
  EXPECT_EQ(Blocks::ChangeGoldToCommon(), 10);
  EXPECT_EQ(Blocks::ChangeGoldToCommon(), -1);
}

TEST_F(BlocksSpecialTest, GoldIsSeenOnTheBoardOrInTheReadyQueue) {
  SetBoard({"a......."});
  EXPECT_FALSE(Blocks::BlocksHaveSpecialGold());
  ReadyQueue::ReadyBlocksData() = {{MakeRecord(2, 1, 0)}, {MakeRecord(1, 1, 3, 3)}};
  EXPECT_TRUE(Blocks::BlocksHaveSpecialGold());
  // The queue is emptied first, so the next true comes from the board alone.
  ReadyQueue::ResetState();
  SetSpecial(0, BlockSpecial::Gold);
  EXPECT_TRUE(Blocks::BlocksHaveSpecialGold());
}

// The second argument is a minimum count over the whole queue: special 4 appears once in each row,
// so 2 is met and 3 isn't. An empty queue fails even a minimum of 0.
TEST_F(BlocksSpecialTest, ReadyQueueCountsSpecialsAcrossRows) {
  EXPECT_FALSE(ReadyQueue::ReadyGroupHaveBlockSpecialType(4, 0));  // an empty queue holds nothing
  ReadyQueue::ReadyBlocksData() = {{MakeRecord(1, 1, 0, 4), MakeRecord(1, 1, 2)}, {MakeRecord(1, 1, 5, 4)}};
  EXPECT_TRUE(ReadyQueue::ReadyGroupHaveBlockSpecialType(4, 2));
  EXPECT_FALSE(ReadyQueue::ReadyGroupHaveBlockSpecialType(4, 3));
  EXPECT_FALSE(ReadyQueue::ReadyGroupHaveBlockSpecialType(3, 1));
}

}  // namespace
}  // namespace gemglide
