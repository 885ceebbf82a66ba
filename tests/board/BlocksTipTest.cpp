#include <random>

#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

using test::SetBoard;

class BlocksTipTest : public test::CoreStateTest {};

// Row 3 holds a single block at lie 5 on a ledge; sliding it left drops it
// two rows into the gap of row 1 (a far clear). The ledge block itself,
// scanned earlier, can also fill that gap, which is only the row directly
// below it.
const std::vector<std::string> kFarBoard = {
    ".....a..",  // row 3
    ".....b..",  // row 2
    "cccc.ddd",  // row 1
    "eee.gfff",  // row 0
};

TEST_F(BlocksTipTest, AFarClearWinsOverAnEarlierClearBelow) {
  SetBoard(kFarBoard);
  const auto tip = Blocks::GetClearTip();
  ASSERT_TRUE(tip);
  EXPECT_EQ(*tip, (MoveData{-1, 0, 29}));
}

TEST_F(BlocksTipTest, PreferenceOrderOfClearedRows) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    std::optional<MoveData> tip;
  };
  const Case cases[] = {
      {"only the row below", {".....b..", "cccc.ddd", "eee.gfff"}, MoveData{-1, 0, 21}},
      {"own row, when a block above falls into the gap it leaves",
       {"b.......", "aa.ccddd", "eeee.fff"},
       MoveData{1, 0, 8}},
      {"nothing clears", {"a.......", "b.c.d.e."}, std::nullopt},
      {"empty board", {"........"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoard(c.board);
    EXPECT_EQ(Blocks::GetClearTip(), c.tip);
  }
}

TEST_F(BlocksTipTest, StonesAreNeverSlidButMayFall) {
  // Sliding the block at lie 5 of row 1 right drops it into row 0's gap.
  SetBoard({".....s..", "aabbcc.d"});
  EXPECT_EQ(Blocks::GetClearTip(), (MoveData{1, 0, 13}));
  (*Blocks::GetBlockDataByIndex(13))[BlockKey::Special] = static_cast<int>(BlockSpecial::Stone);
  EXPECT_EQ(Blocks::GetClearTip(), std::nullopt);

  // Sliding the block under a stone lets the stone fall and fill the row.
  SetBoard({"s.......", "a.bbcccc"});
  (*Blocks::GetBlockDataByIndex(8))[BlockKey::Special] = static_cast<int>(BlockSpecial::Stone);
  EXPECT_EQ(Blocks::GetClearTip(), (MoveData{1, 0, 0}));
}

TEST_F(BlocksTipTest, TheLiveBoardIsNeverChanged) {
  SetBoard(kFarBoard);
  (*Blocks::GetBlockDataByIndex(8))[BlockKey::Special] = static_cast<int>(BlockSpecial::Gold);
  (*Blocks::GetBlockDataByIndex(13))[BlockKey::Ice] = 2;
  const BoardData records = Blocks::GetBlocksData();
  const BoardMap map = Blocks::GetBlocksMap();
  std::array<BlockId, kBoardCells> ids{};
  for (int i = 0; i < kBoardCells; ++i) ids[static_cast<std::size_t>(i)] = Blocks::GetBlockId(i);
  Blocks::GetClearTip();
  Blocks::CheckGoldWillClear({-1, 0, 29});
  EXPECT_EQ(Blocks::GetBlocksData(), records);
  EXPECT_EQ(Blocks::GetBlocksMap(), map);
  for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(Blocks::GetBlockId(i), ids[static_cast<std::size_t>(i)]);
}

TEST_F(BlocksTipTest, GoldCheck) {
  SetBoard(kFarBoard);
  EXPECT_EQ(Blocks::CheckGoldWillClear({-1, 0, 29}), -1);  // no gold anywhere: no search
  (*Blocks::GetBlockDataByIndex(8))[BlockKey::Special] = static_cast<int>(BlockSpecial::Gold);
  EXPECT_EQ(Blocks::CheckGoldWillClear({-1, 0, 29}), 8);
  EXPECT_EQ(Blocks::CheckGoldWillClear({1, 0, 0}), -1);  // a slide that clears nothing
  (*Blocks::GetBlockDataByIndex(8))[BlockKey::Special] = 0;
  (*Blocks::GetBlockDataByIndex(4))[BlockKey::Special] = static_cast<int>(BlockSpecial::Gold);
  EXPECT_EQ(Blocks::CheckGoldWillClear({-1, 0, 29}), -1);  // the gold block's row does not clear
}

// The solver plays each slide with the board's own rules: on random boards,
// a hint played on a copy of the board clears a row, and when there is no
// hint no slide does.
TEST_F(BlocksTipTest, HintsAgreeWithTheRulesOnRandomBoards) {
  std::mt19937 gen(5);
  int hinted = 0;
  for (int round = 0; round < 300; ++round) {
    Blocks::ResetData();
    for (int hang = 0; hang < 10; ++hang) {
      for (int lie = 0; lie < 8;) {
        const int length = std::min<int>(1 + static_cast<int>(gen() % 4), 8 - lie);
        if (gen() % 3 != 0) {
          const int pos = hang * 8 + lie;
          Blocks::SetBlockDataByIndex(pos, MakeRecord(length, 1 + static_cast<int>(gen() % 5), pos, 0,
                                                      gen() % 4 == 0 ? 2 : 0));
        }
        lie += length;
      }
    }
    Blocks::UpdateMap();
    Blocks::DownBlocks();  // a settled board, as the hint sees it
    std::vector<int> hangs;
    std::vector<CellRecord> specials;
    const auto clears = [&](const MoveData& move) {
      Board copy = Blocks::Current();
      copy.MoveBlock(move);
      return !copy.DownBlocks().empty() && copy.ClearBlocks(hangs, specials);
    };
    const auto tip = Blocks::GetClearTip();
    if (tip) {
      ++hinted;
      EXPECT_TRUE(clears(*tip)) << "round " << round;
      continue;
    }
    for (int pos = 0; pos < kBoardCells; ++pos) {
      const CellRecord* block = Blocks::GetBlockDataByIndex(pos);
      if (!block) continue;
      const auto [left, right] = Blocks::GetEdgeIndex(*block);
      for (int lie = left; lie <= right; ++lie) {
        const int d = lie - Blocks::GetLieByPos(pos);
        if (d != 0) {
          EXPECT_FALSE(clears({d, 0, pos})) << "round " << round << " pos " << pos << " by " << d;
        }
      }
    }
  }
  EXPECT_GT(hinted, 30);  // the boards are varied enough to test both sides
}

}  // namespace
}  // namespace gemglide
