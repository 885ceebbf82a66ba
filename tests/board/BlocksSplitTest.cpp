/*
 * Exercises three ways of breaking up long blocks, on boards drawn as text with row 0 as the last
 * string, so that a cell's position is row * 8 + lie. One pair of calls finds a length-4 block and
 * cuts a given one into single cells, one sweeps the board and mixes singles with pairs, and one
 * serves the gold split. The rules work on the shared static Blocks state, so every scenario draws
 * its board first and then compares the returned lists with what the board holds.
 */
#include <set>

#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

using test::MapPicture;
using test::SetBoard;

class BlocksSplitTest : public test::CoreStateTest {};

std::vector<int> Lengths(const std::vector<CellRecord>& records) {
  std::vector<int> out;
  for (const CellRecord& r : records) out.push_back(r[BlockKey::Length]);
  return out;
}

TEST_F(BlocksSplitTest, B421CandidatePrefersAnOverhangingBlock) {
  // A length-4 block in row 6 resting on blocks, one in row 3 with an empty
  // cell under its second cell.
  std::vector<std::string> board(10, "........");
  board[3] = "aaaa....";  // row 6
  board[4] = "bbbcccdd";  // row 5
  board[6] = "..cccc..";  // row 3
  board[7] = "dd.eeeff";  // row 2
  SetBoard(board);
  // Position 26 is row 3, lie 2. The block at 48 is higher, but row 5 fills all four cells below
  // it, while cell 18 below this one is empty.
  EXPECT_EQ(Blocks::GetB421Block(), 26);
  // Fill the gap: now the highest long block is chosen.
  Blocks::SetBlockDataByIndex(18, MakeRecord(1, 1, 18));
  // The record was written straight into the block data, so the map is rebuilt before the gaps are
  // judged again.
  Blocks::UpdateMap();
  EXPECT_EQ(Blocks::GetB421Block(), 48);
}

// A length-4 block in row 0 has no row under it and is no candidate. In the second board the block
// above it has length 3, so -1 still means that nothing qualifies.
TEST_F(BlocksSplitTest, B421IgnoresTheBottomRow) {
  SetBoard({"aaaa...."});
  EXPECT_EQ(Blocks::GetB421Block(), -1);
  SetBoard({"aaa.....", "bbbb...."});
  EXPECT_EQ(Blocks::GetB421Block(), -1);
}

TEST_F(BlocksSplitTest, B421SplitsIntoFourSingleCells) {
  SetBoard({"..aaaa.."});
  (*Blocks::GetBlockDataByIndex(2))[BlockKey::Ice] = 2;
  const auto pieces = Blocks::ChangeB421(2);
  ASSERT_TRUE(pieces);
  for (int i = 0; i < 4; ++i) {
    // Piece i sits at cell 2 + i and inherits colour 1 and ice 2 from the whole block.
    EXPECT_EQ((*pieces)[static_cast<std::size_t>(i)], (CellRecord{1, 1, 2 + i, 0, 2, 0}));
    EXPECT_EQ(*Blocks::GetBlockDataByIndex(2 + i), (*pieces)[static_cast<std::size_t>(i)]);
  }
  EXPECT_FALSE(Blocks::ChangeB421(0));  // no block there
  SetBoard({"aaa....."});
  EXPECT_FALSE(Blocks::ChangeB421(0));  // not a length-4 block
  // A refused split leaves the block as it was.
  EXPECT_EQ((*Blocks::GetBlockDataByIndex(0))[BlockKey::Length], 3);
}

TEST_F(BlocksSplitTest, B43221SteersTowardsTheRatio) {
  SetBoard({"aaaabbbb", "cccc...."});
  // del marks the heads of the replaced blocks; newBlocks holds each piece at the index of its own
  // head.
  std::array<bool, kBoardCells> del{};
  BoardData newBlocks;
  Blocks::ChangeB43221(del, newBlocks);
  int singles = 0, pairs = 0;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    const CellRecord& r = newBlocks[static_cast<std::size_t>(pos)];
    if (!r.IsBlock()) continue;
    EXPECT_EQ(r[BlockKey::Pos], pos);
    EXPECT_EQ(*Blocks::GetBlockDataByIndex(pos), r);
    (r[BlockKey::Length] == 1 ? singles : pairs) += 1;
  }
  // Each block takes a three-piece pattern: 0.5 pairs per single is never
  // below the wanted 0.5.
  EXPECT_EQ(singles, 6);
  EXPECT_EQ(pairs, 3);
  for (int pos : {0, 8, 12}) EXPECT_TRUE(del[static_cast<std::size_t>(pos)]);
  EXPECT_EQ(std::count(del.begin(), del.end(), true), 3);
  // The pieces cover exactly the cells of the old blocks, so the occupied cells look the same as
  // before.
  EXPECT_EQ(MapPicture(2), (std::vector<std::string>{"########", "####...."}));
}

TEST_F(BlocksSplitTest, B43221WithMorePairsWantedSplitsLaterBlocksInHalves) {
  Constant::B43221BlockPro = "1:2";
  SetBoard({"aaaabbbb"});
  std::array<bool, kBoardCells> del{};
  BoardData newBlocks;
  Blocks::ChangeB43221(del, newBlocks);
  // The first block: two singles and a pair; then 0.5 < 2, so 2 + 2.
  EXPECT_EQ(newBlocks[4][BlockKey::Length], 2);
  EXPECT_EQ(newBlocks[6][BlockKey::Length], 2);
}

TEST_F(BlocksSplitTest, B43221KeepsIceAndLeavesShortBlocks) {
  SetBoard({"aaa.bb.c"});
  (*Blocks::GetBlockDataByIndex(0))[BlockKey::Ice] = 2;
  std::array<bool, kBoardCells> del{};
  BoardData newBlocks;
  Blocks::ChangeB43221(del, newBlocks);
  EXPECT_TRUE(del[0]);
  EXPECT_FALSE(del[4]);
  EXPECT_FALSE(del[7]);
  std::vector<CellRecord> pieces;
  for (const CellRecord& r : newBlocks) {
    if (r.IsBlock()) pieces.push_back(r);
  }
  ASSERT_EQ(pieces.size(), 2u);
  for (const CellRecord& r : pieces) EXPECT_EQ(r[BlockKey::Ice], 2);
  // Two pieces that add up to 3 are a single and a pair; which comes first is left open.
  EXPECT_EQ(pieces[0][BlockKey::Length] + pieces[1][BlockKey::Length], 3);
}

TEST_F(BlocksSplitTest, GoldSplitTakesLengthFourBeforeThree) {
  SetBoard({"aaa.bbb.", "ccc.ddd.", "eeee.fff"});
  std::vector<int> cleared;
  std::vector<CellRecord> newBlocks;
  std::vector<std::vector<int>> edgeToNew;
  Blocks::SplitB421(cleared, newBlocks, edgeToNew);
  EXPECT_EQ(cleared, (std::vector<int>{0}));
  EXPECT_EQ(Lengths(newBlocks), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(edgeToNew, (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
  EXPECT_TRUE(Blocks::HaveBlock(5));  // the length-3 blocks stay

  // No length-4 plain block: the length-3 ones split; specials never do.
  SetBoard({"aaa.bbb."});
  (*Blocks::GetBlockDataByIndex(4))[BlockKey::Special] = static_cast<int>(BlockSpecial::Bronze);
  // The output lists still hold the first result here, so the expectations require that a call
  // replaces their contents, also when it finds nothing to split.
  Blocks::SplitB421(cleared, newBlocks, edgeToNew);
  EXPECT_EQ(cleared, (std::vector<int>{0}));
  EXPECT_EQ(edgeToNew, (std::vector<std::vector<int>>{{0, 1, 2}}));

  SetBoard({"aa.b...."});
  Blocks::SplitB421(cleared, newBlocks, edgeToNew);
  EXPECT_TRUE(cleared.empty() && newBlocks.empty() && edgeToNew.empty());
}

}  // namespace
}  // namespace gemglide
