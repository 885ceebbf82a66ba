/*
 * Pins down how the board is stored and read: 80 cells in rows of eight, numbered from the bottom
 * row up, so an index is row * 8 + column. A block's record sits only in its leftmost cell, while
 * a separate occupancy map knows the other cells it covers. Storing a record does not refresh that
 * map, so tests that write records directly call UpdateMap before asking about occupancy. The
 * remaining tests cover slide limits, block ids and restored boards.
 */
#include <climits>

#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

using test::SetBoard;

class BlocksGridTest : public test::CoreStateTest {};

TEST_F(BlocksGridTest, QueriesOutsideTheBoardAnswerFalseOrNone) {
  SetBoard({"aaaaaaaa"});
  // The list holds both neighbours of the valid range 0 to 79 and the extremes of int, where
  // arithmetic on the index before the range check could overflow.
  for (int index : {-1, 80, 81, 1000, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(Blocks::IsEmpty(index));  // the outside counts as occupied
    EXPECT_FALSE(Blocks::HaveBlock(index));
    EXPECT_FALSE(Blocks::HaveSpecial(index));
    EXPECT_FALSE(Blocks::HaveIce(index));
    EXPECT_FALSE(Blocks::IsIce(index));
    EXPECT_EQ(Blocks::GetBlockDataByIndex(index), nullptr);
  }
}

// Relies on the fixture starting without a reset. Unlike an index outside the board, a valid cell
// without a record counts as empty.
TEST_F(BlocksGridTest, NullSlotsBeforeTheFirstResetReadAsEmpty) {
  for (int index : {0, 40, 79}) {
    EXPECT_TRUE(Blocks::IsEmpty(index));
    EXPECT_FALSE(Blocks::HaveBlock(index));
    EXPECT_FALSE(Blocks::HaveSpecial(index));
    EXPECT_EQ(Blocks::GetBlockDataByIndex(index), nullptr);
  }
  EXPECT_EQ(Blocks::GetHangNum(), 0);
}

TEST_F(BlocksGridTest, OnlyTheHeadCellHoldsTheRecord) {
  Blocks::ResetData();
  // A block of length 3 at 10 covers 10, 11 and 12. HaveBlock follows the record and is true for
  // 10 alone; IsEmpty follows the map and is false for all three.
  Blocks::SetBlockDataByIndex(10, MakeRecord(3, 4, 10));
  Blocks::UpdateMap();
  EXPECT_TRUE(Blocks::HaveBlock(10));
  EXPECT_FALSE(Blocks::HaveBlock(11));
  EXPECT_FALSE(Blocks::HaveBlock(12));
  EXPECT_FALSE(Blocks::IsEmpty(10));
  EXPECT_FALSE(Blocks::IsEmpty(11));
  EXPECT_FALSE(Blocks::IsEmpty(12));
  EXPECT_TRUE(Blocks::IsEmpty(13));
  EXPECT_TRUE(Blocks::IsEmpty(9));
  EXPECT_EQ(Blocks::GetBlocksData()[11], CellRecord{});
  EXPECT_EQ(Blocks::GetBlocksData()[12], CellRecord{});
}

TEST_F(BlocksGridTest, SpecialAndIceQueriesReadTheHeadRecord) {
  Blocks::ResetData();
  // The last two arguments are Special and Ice. Ice 2 is frozen and 1 is thawed: HaveIce accepts
  // only 2, IsIce accepts both.
  Blocks::SetBlockDataByIndex(0, MakeRecord(1, 1, 0, 2, 0));
  Blocks::SetBlockDataByIndex(1, MakeRecord(1, 1, 1, 0, 2));
  Blocks::SetBlockDataByIndex(2, MakeRecord(1, 1, 2, 0, 1));
  Blocks::UpdateMap();
  EXPECT_TRUE(Blocks::HaveSpecial(0));
  EXPECT_FALSE(Blocks::HaveSpecial(1));
  EXPECT_TRUE(Blocks::HaveIce(1));
  EXPECT_TRUE(Blocks::IsIce(1));
  EXPECT_FALSE(Blocks::HaveIce(2));  // thawed
  EXPECT_TRUE(Blocks::IsIce(2));
  EXPECT_FALSE(Blocks::IsIce(0));
}

TEST_F(BlocksGridTest, CoordinatesOfCells) {
  struct Case {
    int pos, hang, lie;
  };
  // Below zero the row rounds down, so -1 is in row -1 and not 0, while the column keeps the sign
  // of the C++ remainder: -1 gives -1 and -8 gives 0.
  for (const Case& c : {Case{0, 0, 0}, Case{7, 0, 7}, Case{8, 1, 0}, Case{79, 9, 7}, Case{-1, -1, -1},
                        Case{-8, -1, 0}, Case{80, 10, 0}}) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(Blocks::GetHangByPos(c.pos), c.hang);
    EXPECT_EQ(Blocks::GetLieByPos(c.pos), c.lie);
  }
}

TEST_F(BlocksGridTest, LocalPositionFollowsTheCellSize) {
  // The origin is the board's centre: the left edge is four cells away, 4 * 120 = 480, and the
  // bottom five, 5 * 120 = 600. With cells of 116 these become 464 and 580, and index 9 is one
  // cell right and one up from the corner.
  EXPECT_EQ(Blocks::GetLocalPosByPosIndex(0), (Vec3{-480, -600, 0}));
  EXPECT_EQ(Blocks::GetLocalPosByPosIndex(79), (Vec3{-480 + 7 * 120, -600 + 9 * 120, 0}));
  Constant::UpdateBlockSize(116, 0);
  EXPECT_EQ(Blocks::GetLocalPosByPosIndex(9), (Vec3{-464 + 116, -580 + 116, 0}));
}

TEST_F(BlocksGridTest, SlideRange) {
  struct Case {
    const char* row;
    int pos;
    std::array<int, 2> edges;
  };
  // The edges are the lowest and highest column the block's left cell can take, so length shortens
  // the range: in "b..aa..c" the pair may start at 1, next to b, or at 5, filling 5 and 6 before
  // c.
  const Case cases[] = {
      {"aa......", 0, {0, 6}},  // free row, length 2 at the left edge
      {"......aa", 6, {0, 6}},  // free row, at the right edge
      {"baac....", 1, {1, 1}},  // boxed in
      {"b..aa..c", 3, {1, 5}},  // stops at both neighbours
      {"aaaa....", 0, {0, 4}},
      {"...a....", 3, {0, 7}},
      {"aaaaaaaa", 0, {0, 0}},  // a full-width block cannot move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SetBoard({c.row});
    EXPECT_EQ(Blocks::GetEdgeIndex(*Blocks::GetBlockDataByIndex(c.pos)), c.edges);
  }
  // Rows are independent: a block above does not limit the slide.
  SetBoard({"bbbbbbbb", "...a...."});
  EXPECT_EQ(Blocks::GetEdgeIndex(*Blocks::GetBlockDataByIndex(3)), (std::array<int, 2>{0, 7}));
}

TEST_F(BlocksGridTest, UpdatesStoreANewBlockAndIgnoreOutsideIndices) {
  Blocks::ResetData();
  const CellRecord r = MakeRecord(2, 3, 5);
  Blocks::SetBlockDataByIndex(5, r);
  // Neither of these two writes may touch a slot; they sit just outside each end of the board.
  Blocks::SetBlockDataByIndex(-1, MakeRecord(1, 1, -1));
  Blocks::SetBlockDataByIndex(80, MakeRecord(1, 1, 80));
  EXPECT_EQ(Blocks::GetBlocksData()[5], r);
  // Ids tell blocks apart where records cannot: 0 means no block, and storing a record gives a
  // fresh id even when its values are unchanged.
  const BlockId first = Blocks::GetBlockId(5);
  EXPECT_NE(first, 0u);
  // Updates never rebuild the map.
  EXPECT_TRUE(Blocks::IsEmpty(5));
  Blocks::UpdateMap();
  EXPECT_FALSE(Blocks::IsEmpty(5));
  EXPECT_FALSE(Blocks::IsEmpty(6));
  // The same values stored again are another block.
  Blocks::SetBlockDataByIndex(5, r);
  EXPECT_NE(Blocks::GetBlockId(5), first);
  Blocks::ClearBlockDataByIndex(5);
  EXPECT_FALSE(Blocks::HaveBlock(5));
  EXPECT_EQ(Blocks::GetBlockId(5), 0u);
  EXPECT_EQ(Blocks::GetBlockId(-1), 0u);
}

TEST_F(BlocksGridTest, SetBlocksDataTakesTheCellsAsNewBlocks) {
  BoardData data{};
  data[20] = MakeRecord(4, 2, 20);
  Blocks::SetBlocksData(data);
  EXPECT_EQ(Blocks::GetBlocksData(), data);
  EXPECT_NE(Blocks::GetBlockId(20), 0u);
  EXPECT_EQ(Blocks::GetBlockId(21), 0u);
  // The row count is the highest used row plus one: index 20 is in row 2, so 3, although rows 0
  // and 1 are empty.
  EXPECT_EQ(Blocks::GetHangNum(), 3);
}

TEST_F(BlocksGridTest, ResetEmptiesEverySlotAndTheIceRates) {
  SetBoard({"aabbccdd"});
  Blocks::SetIceRandomRate(LevelItem{1, 0, 0, 1, 1, 1});
  // Confirms that the rates were filled first, so that finding them unfilled after the reset
  // proves something.
  ASSERT_TRUE(Blocks::Current().IceRatesFilled());
  Blocks::ResetData();
  EXPECT_EQ(Blocks::GetHangNum(), 0);
  for (const CellRecord& slot : Blocks::GetBlocksData()) EXPECT_EQ(slot, CellRecord{});
  for (int pos = 0; pos < kBoardCells; ++pos) EXPECT_EQ(Blocks::GetBlockId(pos), 0u);
  EXPECT_FALSE(Blocks::Current().IceRatesFilled());
}

TEST_F(BlocksGridTest, SwitchedOffFeaturesAreRemovedFromARestoredBoard) {
  struct Case {
    const char* name;
    bool rainbow, bronze, gold, stone, ice;
    std::array<int, 4> specialsAfter;  // of blocks with Special 1, 2, 3, 4
    int iceAfter;
  };
  const Case cases[] = {
      {"all on", true, true, true, true, true, {1, 2, 3, 4}, 2},
      {"rainbow off", false, true, true, true, true, {0, 2, 3, 4}, 2},
      {"bronze off", true, false, true, true, true, {1, 0, 3, 4}, 2},
      {"gold off", true, true, false, true, true, {1, 2, 0, 4}, 2},
      {"stone off", true, true, true, false, true, {1, 2, 3, 0}, 2},
      {"ice off", true, true, true, true, false, {1, 2, 3, 4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Blocks::ResetData();
    // Special kind s goes to index s as a single block, so the checks below find each kind by its
    // number; kinds 1 to 4 answer to the rainbow, bronze, gold and stone switches.
    for (int s = 1; s <= 4; ++s) Blocks::SetBlockDataByIndex(s, MakeRecord(1, s, s, s, 0));
    Blocks::SetBlockDataByIndex(6, MakeRecord(2, 1, 6, 0, 2));
    Blocks::UpdateMap();
    // All five switches are set in each case, so none keeps a value from the case before.
    Constant::SpecialRainbowSwitch = c.rainbow;
    Constant::SpecialBronzeSwitch = c.bronze;
    Constant::SpecialGoldSwitch = c.gold;
    Constant::StoneSwitch = c.stone;
    Constant::IceBlockSwitch = c.ice;
    const BoardData& board = Blocks::CheckSpecialBlockSwitch();
    // The addresses are compared because the call edits the live board and returns a reference to
    // it, not a filtered copy.
    EXPECT_EQ(&board, &Blocks::GetBlocksData());
    for (int s = 1; s <= 4; ++s) {
      EXPECT_EQ(board[static_cast<std::size_t>(s)][BlockKey::Special], c.specialsAfter[static_cast<std::size_t>(s - 1)]);
      EXPECT_EQ(board[static_cast<std::size_t>(s)][BlockKey::Length], 1);  // blocks stay
    }
    EXPECT_EQ(board[6][BlockKey::Ice], c.iceAfter);
    EXPECT_TRUE(Blocks::HaveBlock(6));
  }
}

}  // namespace
}  // namespace gemglide
