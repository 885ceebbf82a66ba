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
  const BoardData records = Blocks::GetBlocksData();  // the same record objects
  const std::string before = Blocks::ToJson(records);
  const BoardMap map = Blocks::GetBlocksMap();
  Blocks::GetClearTip();
  Blocks::CheckGoldWillClear({-1, 0, 29});
  EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), before);
  EXPECT_EQ(Blocks::GetBlocksMap(), map);
  for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(Blocks::GetBlocksData()[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(i)]);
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

// The solver's working copy follows the same rules as the live board: on
// random boards, a slide then a fall and a clear leave both in the same
// state.
TEST_F(BlocksTipTest, WorkingCopyRulesMatchTheLiveBoard) {
  std::mt19937 gen(5);
  for (int round = 0; round < 300; ++round) {
    Blocks::ResetData();
    for (int hang = 0; hang < 10; ++hang) {
      for (int lie = 0; lie < 8;) {
        const int length = std::min<int>(1 + static_cast<int>(gen() % 4), 8 - lie);
        if (gen() % 3 == 0) {
          const int pos = hang * 8 + lie;
          Blocks::SetBlockDataByIndex(pos, MakeRecord(length, 1 + static_cast<int>(gen() % 5), pos, 0,
                                                      gen() % 4 == 0 ? 2 : 0));
        }
        lie += length;
      }
    }
    Blocks::UpdateMap();
    std::vector<int> heads;
    for (int pos = 0; pos < kBoardCells; ++pos) {
      if (Blocks::HaveBlock(pos)) heads.push_back(pos);
    }
    if (heads.empty()) continue;
    const int pos = heads[gen() % heads.size()];
    const auto [left, right] = Blocks::GetEdgeIndex(*Blocks::GetBlockDataByIndex(pos));
    const int d = left + static_cast<int>(gen() % static_cast<unsigned>(right - left + 1)) - Blocks::GetLieByPos(pos);

    BlocksTip tip;
    tip.SetBlocksData(Blocks::GetBlocksData());
    ASSERT_EQ(tip.GetEdgeIndex(*Blocks::GetBlockDataByIndex(pos)), (std::array<int, 2>{left, right}));
    tip.MoveBlock({d, 0, pos});
    Blocks::MoveBlock({d, 0, pos});
    EXPECT_EQ(tip.DownBlocks(), !Blocks::DownBlocks().empty());
    std::vector<int> tipHangs, liveHangs;
    std::vector<CellRecord> tipSpecials;
    std::vector<Record> liveSpecials;
    EXPECT_EQ(tip.ClearBlocks(tipHangs, tipSpecials), Blocks::ClearBlocks(liveHangs, liveSpecials));
    EXPECT_EQ(tipHangs, liveHangs);
    for (int i = 0; i < kBoardCells; ++i) {
      const Record& live = Blocks::GetBlocksData()[static_cast<std::size_t>(i)];
      ASSERT_EQ(tip.WorkingCopy()[static_cast<std::size_t>(i)], live ? *live : CellRecord{}) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace gemglide
