/*
 * Checks how blocks slide, fall, clear and rise on a board of eight columns and ten rows, held in
 * static state behind Blocks. A position is row * 8 + column with row 0 at the bottom, while the
 * pictures for SetBoard and MapPicture list the top row first. A move has to carry a block's
 * record, its Pos field and its id together and keep the occupancy map equal to the cells. The
 * last test checks that map after random sequences of operations.
 */
#include <random>

#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

using test::MapPicture;
using test::SetBoard;

class BlocksMovesTest : public test::CoreStateTest {};

// Reads the position stored in the record itself, which must match the block's slot after a move.
// The slot has to hold a block.
int PosAt(int pos) { return (*Blocks::GetBlockDataByIndex(pos))[BlockKey::Pos]; }

TEST_F(BlocksMovesTest, ASlideMovesTheBlockAndItsIdentity) {
  SetBoard({"aa......"});
  const BlockId held = Blocks::GetBlockId(0);  // as a block item holds it
  const CellRecord before = *Blocks::GetBlockDataByIndex(0);
  Blocks::MoveBlock({3, 0, 0});
  EXPECT_EQ(Blocks::GetBlockId(3), held);
  EXPECT_EQ(PosAt(3), 3);
  EXPECT_EQ((*Blocks::GetBlockDataByIndex(3))[BlockKey::Color], before[BlockKey::Color]);
  EXPECT_FALSE(Blocks::HaveBlock(0));
  EXPECT_EQ(Blocks::GetBlockId(0), 0u);
  EXPECT_EQ(Blocks::GetBlocksData()[0], CellRecord{});
  EXPECT_EQ(MapPicture(1), (std::vector<std::string>{"...##..."}));
}

TEST_F(BlocksMovesTest, MovesUpAndDownByWholeRows) {
  SetBoard({"........", "...a...."});
  const BlockId held = Blocks::GetBlockId(3);
  // The three values are column offset, row offset and start position: one row up is 8 positions,
  // so 3 becomes 11.
  Blocks::MoveBlock({0, 1, 3});
  EXPECT_EQ(PosAt(11), 11);
  Blocks::MoveBlock({0, -1, 11});
  EXPECT_EQ(PosAt(3), 3);
  Blocks::MoveBlock({0, 0, 3});  // no offset: nothing moves
  EXPECT_EQ(Blocks::GetBlockId(3), held);
}

TEST_F(BlocksMovesTest, MovingAnEmptySlotChangesNothing) {
  SetBoard({"aa......"});
  const std::string before = Blocks::ToJson(Blocks::GetBlocksData());
  // Copying the empty slot 3 to 3 - 3 = 0 would erase the block there, so MoveBlock has to stop
  // when the start is empty.
  Blocks::MoveBlock({-3, 0, 3});  // would land on the block at 0
  EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), before);
}

TEST_F(BlocksMovesTest, FallsNeedEveryCellFreeBelow) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    // Row offset and start position before the fall: {-2, 18} takes a block from 18 to 18 - 16 =
    // 2.
    std::vector<FallEntry> falls;
    std::vector<std::string> after;
  };
  // Order matters when blocks are above each other: in the last case the block at 11 drops one row
  // to 3 first, and the block at 24 then drops two rows to 8, directly above it.
  const Case cases[] = {
      {"middle cell supported: no partial support",
       {"aaa.....", ".b......"},
       {},
       {"###.....", ".#......"}},
      {"end cell supported",
       {"aaa.....", "..b....."},
       {},
       {"###.....", "..#....."}},
      {"unsupported block falls to the floor",
       {"..aa....", "........", "........"},
       {{-2, 18}},
       {"........", "........", "..##...."}},
      {"stack: lower block first, then the one above it",
       {"b.......", "a.......", "........"},
       {{-1, 8}, {-1, 16}},
       {"........", "#.......", "#......."}},
      {"stops on the highest obstacle",
       {"aaaa....", "........", "...b....", "........"},
       {{-1, 11}, {-2, 24}},
       {"........", "........", "####....", "...#...."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoard(c.board);
    EXPECT_EQ(Blocks::DownBlocks(), c.falls);
    EXPECT_EQ(MapPicture(static_cast<int>(c.board.size())), c.after);
    EXPECT_TRUE(Blocks::DownBlocks().empty());  // one call settles the board
  }
}

TEST_F(BlocksMovesTest, ABlockInTheTopRowFallsNineRows) {
  Blocks::ResetData();
  Blocks::SetBlockDataByIndex(75, MakeRecord(2, 1, 75));
  Blocks::UpdateMap();
  const BlockId held = Blocks::GetBlockId(75);
  EXPECT_EQ(Blocks::DownBlocks(), (std::vector<FallEntry>{{-9, 75}}));
  EXPECT_EQ(PosAt(3), 3);
  EXPECT_EQ(Blocks::GetBlockId(3), held);
}

TEST_F(BlocksMovesTest, ClearsFullRowsAndReportsSpecialsButNotStones) {
  SetBoard({"aaaabbbb", "..c.....", "........", "ddeeffgg"});
  // Row 3 gets a bronze block, row 0 a stone.
  (*Blocks::GetBlockDataByIndex(28))[BlockKey::Special] = static_cast<int>(BlockSpecial::Bronze);
  (*Blocks::GetBlockDataByIndex(0))[BlockKey::Special] = static_cast<int>(BlockSpecial::Stone);
  // Both lists start with stale values to show that ClearBlocks replaces their content and doesn't
  // append.
  std::vector<int> hangs{99};
  std::vector<CellRecord> specials{CellRecord{}};
  EXPECT_TRUE(Blocks::ClearBlocks(hangs, specials));
  EXPECT_EQ(hangs, (std::vector<int>{0, 3}));
  // The reported record has the values the block had on the board.
  EXPECT_EQ(specials, (std::vector<CellRecord>{{4, 2, 28, 2, 0, 0}}));
  EXPECT_FALSE(Blocks::HaveBlock(28));
  EXPECT_EQ(MapPicture(4), (std::vector<std::string>{"........", "..#.....", "........", "........"}));
}

// Ice 2 is frozen and 1 is thawed. Clearing a full row lowers 2 to 1 and leaves the block, yet the
// row is still reported as cleared.
TEST_F(BlocksMovesTest, AFrozenBlockSurvivesOneClear) {
  SetBoard({"aabbccdd"});
  (*Blocks::GetBlockDataByIndex(2))[BlockKey::Ice] = 2;
  const BlockId frozen = Blocks::GetBlockId(2);
  std::vector<int> hangs;
  std::vector<CellRecord> specials;
  EXPECT_TRUE(Blocks::ClearBlocks(hangs, specials));
  EXPECT_EQ(hangs, (std::vector<int>{0}));
  EXPECT_EQ(Blocks::GetBlockId(2), frozen);  // the same block, thawed
  EXPECT_EQ((*Blocks::GetBlockDataByIndex(2))[BlockKey::Ice], 1);
  EXPECT_TRUE(Blocks::IsIce(2));
  EXPECT_FALSE(Blocks::HaveIce(2));
  EXPECT_EQ(MapPicture(1), (std::vector<std::string>{"..##...."}));

  // Refill the row around it: the thawed block now clears like any other.
  Blocks::SetBlockDataByIndex(0, MakeRecord(2, 1, 0));
  Blocks::SetBlockDataByIndex(4, MakeRecord(4, 1, 4));
  // The new blocks were written straight into the cells, so the map is rebuilt before the next
  // clear.
  Blocks::UpdateMap();
  EXPECT_TRUE(Blocks::ClearBlocks(hangs, specials));
  EXPECT_EQ(Blocks::GetHangNum(), 0);
}

TEST_F(BlocksMovesTest, NoFullRowClearsNothing) {
  SetBoard({"aaaabbb."});
  // Stale entries have to go even when the result is false, or a caller could act on rows of an
  // earlier clear.
  std::vector<int> hangs{1, 2};
  std::vector<CellRecord> specials{CellRecord{}};
  EXPECT_FALSE(Blocks::ClearBlocks(hangs, specials));
  EXPECT_TRUE(hangs.empty());
  EXPECT_TRUE(specials.empty());
  EXPECT_EQ(Blocks::GetHangNum(), 1);
}

TEST_F(BlocksMovesTest, RiseAndEntryOfARow) {
  Blocks::ResetData();
  Blocks::UpBlocks();  // empty board: nothing happens
  EXPECT_EQ(Blocks::GetHangNum(), 0);

  SetBoard({"a.......", "........", "........", "........", "........", "........", "........", "........",
            "bbcc.ddd"});
  EXPECT_EQ(Blocks::GetHangNum(), 9);
  const BlockId top = Blocks::GetBlockId(64);
  // The block at 64 rises to 72 with its id, and row 0 is left empty for the row AddBlocks brings
  // in.
  Blocks::UpBlocks();
  EXPECT_EQ(Blocks::GetHangNum(), 10);
  EXPECT_EQ(Blocks::GetBlockId(72), top);
  EXPECT_EQ(PosAt(72), 72);
  EXPECT_EQ(MapPicture(2), (std::vector<std::string>{"####.###", "........"}));

  const CellRecord first = MakeRecord(3, 2, 0);
  const CellRecord second = MakeRecord(1, 5, 6);
  Blocks::AddBlocks({first, second});
  EXPECT_EQ(*Blocks::GetBlockDataByIndex(0), first);
  EXPECT_EQ(*Blocks::GetBlockDataByIndex(6), second);
  EXPECT_NE(Blocks::GetBlockId(0), Blocks::GetBlockId(6));
  EXPECT_EQ(MapPicture(1), (std::vector<std::string>{"###...#."}));
}

TEST_F(BlocksMovesTest, AnEntryRecordOutsideRowZeroIsIgnored) {
  Blocks::ResetData();
  // 9 is in row 1 and -1 is off the board; both are dropped, and the valid record after them still
  // enters.
  Blocks::AddBlocks({MakeRecord(1, 1, 9), MakeRecord(1, 1, -1), MakeRecord(1, 1, 2)});
  EXPECT_EQ(MapPicture(2), (std::vector<std::string>{"........", "..#....."}));
}

TEST_F(BlocksMovesTest, RowCountAndDanger) {
  struct Case {
    int topRow;  // -1 for an empty board
    int hangNum;
    bool dangerous;
  };
  // One block in column 5 sets the count, so empty rows beneath it count too: top row 7 gives 8
  // rows, and danger begins at 9.
  for (const Case& c : {Case{-1, 0, false}, Case{0, 1, false}, Case{7, 8, false}, Case{8, 9, true},
                        Case{9, 10, true}}) {
    SCOPED_TRACE(c.topRow);
    Blocks::ResetData();
    if (c.topRow >= 0) Blocks::SetBlockDataByIndex(c.topRow * 8 + 5, MakeRecord(1, 1, c.topRow * 8 + 5));
    Blocks::UpdateMap();
    EXPECT_EQ(Blocks::GetHangNum(), c.hangNum);
    EXPECT_EQ(Blocks::IsDangerous(), c.dangerous);
  }
}

// The map that moves, falls, clears and rises keep up as they go is the map
// a rebuild makes of the cells, whatever the order of operations.
TEST_F(BlocksMovesTest, TheMapKeptUpByTheMechanicsIsTheRebuiltOne) {
  // A fixed seed repeats the same boards, so the round and step of a failure lead back to it.
  std::mt19937 gen(11);
  const Board& live = Blocks::Current();  // read only: the map stays in step
  // Works on a copy, so a wrong live map isn't repaired by the check itself.
  const auto rebuilt = [&] {
    Board copy;
    copy.SetBlocksData(live.GetBlocksData());
    return copy.GetBlocksMap();
  };
  for (int round = 0; round < 200; ++round) {
    Blocks::ResetData();
    for (int hang = 0; hang < 8; ++hang) {
      for (int lie = 0; lie < 8;) {
        // A length of 1 to 4, cut at the row's end: at column 6 it is at most 2.
        const int length = std::min<int>(1 + static_cast<int>(gen() % 4), 8 - lie);
        if (gen() % 2 == 0) {
          Blocks::SetBlockDataByIndex(hang * 8 + lie, MakeRecord(length, 1, hang * 8 + lie, 0, gen() % 3 == 0 ? 2 : 0));
        }
        lie += length;
      }
    }
    Blocks::UpdateMap();
    for (int step = 0; step < 6; ++step) {
      std::vector<int> hangs;
      std::vector<CellRecord> specials;
      switch (gen() % 4) {
        case 0: {
          for (int pos = 0; pos < kBoardCells; ++pos) {
            if (const CellRecord* block = live.GetBlockDataByIndex(pos)) {
              const auto [left, right] = Blocks::GetEdgeIndex(*block);
              // Slides the first block found to the left end of its free space; with the left edge
              // at 3 and the block in column 5 the offset is -2.
              Blocks::MoveBlock({left - Blocks::GetLieByPos(pos), 0, pos});
              break;
            }
          }
          break;
        }
        case 1: Blocks::DownBlocks(); break;
        case 2: Blocks::ClearBlocks(hangs, specials); break;
        default:
          // At ten rows a rise would push the top row past the board's end.
          if (Blocks::GetHangNum() < 10) Blocks::UpBlocks();
          break;
      }
      ASSERT_EQ(Blocks::GetBlocksMap(), rebuilt()) << "round " << round << " step " << step;
    }
  }
}

}  // namespace
}  // namespace gemglide
