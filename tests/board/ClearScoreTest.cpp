// What a clear is worth, worked out by the rules from the board before and
// after it: the blocks that score and their values, the clear types the
// moved block earns, the row factors, the special multipliers and the ice
// doubling.
#include <climits>

#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

using test::MakeBoard;

// A board before its clear, and the same board with its full rows cleared
// and their special blocks set off.
struct Cleared {
  // Kept as drawn, because the ids and records of blocks that the clear removes can still be read
  // here.
  Board before;
  Board after;
  // The cleared rows as ClearBlocks reports them, handed on to the scoring.
  std::vector<int> hangs;
  SpecialClear special;
};

class ClearScoreTest : public test::CoreStateTest {
 protected:
  static Cleared Clear(const Board& board) {
    Cleared c{board, board, {}, {}};
    std::vector<CellRecord> specials;
    // The expectation also performs the clear, so the board needs at least one full row. It fills
    // specials, which the next step consumes, so the order is fixed.
    EXPECT_TRUE(c.after.ClearBlocks(c.hangs, specials));
    c.special = c.after.ResolveSpecialBlocks(specials);
    return c;
  }
  // Runs on the board after the clear and takes the earlier one for comparison. The rows in input
  // are overwritten with those of c; input is a copy, so a test can reuse its own for a second
  // call.
  static ClearScore Score(const Cleared& c, ClearScoreInput input = {}, const GoldEffect& gold = {}) {
    input.clearHang = c.hangs;
    return c.after.ScoreClear(c.before, c.special, gold, input);
  }
  // pos must be the head of a block, since the result is dereferenced. In these tests ice 2 means
  // frozen and 1 already thawed.
  static void SetIce(Board& board, int pos, int ice) { (*board.GetBlockDataByIndex(pos))[BlockKey::Ice] = ice; }
};

// A block that fell itself earns an A type, and one that stayed in its row earns B types from the
// falls of others in that row. The digit is 1 for a fall of one row and 2 for the longer falls
// tried: from row 3 to row 0 gives A2, while falls of 1 and 3 beside a resting block give both B1
// and B2. A moved block outside the cleared rows earns nothing.
TEST_F(ClearScoreTest, TheMovedBlockEarnsClearTypesByHowItFell) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int movedPos;  // head of the moved block before the clear
    int oriHang;
    std::vector<std::pair<int, int>> falls;  // head, rows fallen (negative)
    std::vector<std::string> types;
    bool movedCleared;
  };
  const Case cases[] = {
      {"stays in its row beside a block that fell one row", {"aabbccdd"}, 0, 0, {{2, -1}}, {"B1"}, true},
      {"stays in its row beside a block that fell two rows", {"aabbccdd"}, 0, 0, {{2, -2}}, {"B2"}, true},
      {"stays beside falls of one and of three rows", {"aabbccdd"}, 0, 0, {{2, -1}, {6, -3}}, {"B1", "B2"}, true},
      {"stays in its row, nothing fell", {"aabbccdd"}, 0, 0, {}, {}, true},
      {"fell one row; the others' falls earn nothing", {"aabbccdd"}, 0, 1, {{2, -1}}, {"A1"}, true},
      {"fell three rows", {"aabbccdd"}, 4, 3, {}, {"A2"}, true},
      {"a fall in another cleared row earns nothing", {"aabbccdd", "eeffgghh"}, 8, 1, {{0, -1}}, {}, true},
      {"lies above the cleared row", {"ee......", "aabbccdd"}, 8, 1, {{2, -1}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Cleared cleared = Clear(MakeBoard(c.board));
    ClearScoreInput input;
    // The id comes from the board before the clear, where the moved block is still present at
    // movedPos even if its row then goes.
    input.moved = MovedBlock{cleared.before.GetBlockId(c.movedPos), c.oriHang};
    for (const auto& [pos, rows] : c.falls) input.lastFall[static_cast<std::size_t>(pos)] = rows;
    const ClearScore score = Score(cleared, input);
    EXPECT_EQ(score.clearTypes, c.types);
    EXPECT_EQ(score.movedBlockCleared, c.movedCleared);
  }
}

// The same falls would give B types beside a resting moved block; without one there is nothing to
// relate them to.
TEST_F(ClearScoreTest, WithoutAMovedBlockNoFallEarnsAType) {
  const Cleared cleared = Clear(MakeBoard({"aabbccdd"}));
  ClearScoreInput input;
  input.lastFall[0] = -1;
  input.lastFall[2] = -2;
  EXPECT_TRUE(Score(cleared, input).clearTypes.empty());
}

// A block is worth length * kind * row factor * unit score, and the row factor doubles with each
// cleared row from the bottom up. Three full rows of plain blocks give 8 * 1 + 8 * 2 + 8 * 4 = 56.
// Ice is applied to the sum at the end, one doubling per frozen block, so two of them turn 8 into
// 32.
TEST_F(ClearScoreTest, BlocksScoreByLengthKindRowAndIce) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    std::vector<std::pair<int, int>> ice;  // head, ice value
    int unit;
    int total;
    int ice_count;
    int totalWithIce;
  };
  const Case cases[] = {
      {"one plain row counts its length", {"aabbccdd"}, {}, 1, 8, 0, 8},
      {"the unit score multiplies it", {"aabbccdd"}, {}, 3, 24, 0, 24},
      {"rainbow, bronze and gold count twice, stone four times", {"RRBBSSGG"}, {}, 1, 4 + 4 + 8 + 4, 0, 20},
      {"three rows count once, twice and four times", {"eeeeaaaa", "ccccdddd", "aaaabbbb"}, {}, 1, 8 + 16 + 32, 0,
       56},
      {"a frozen block doubles the whole clear", {"aabbccdd"}, {{0, 2}}, 1, 8, 1, 16},
      {"two frozen blocks quadruple it", {"aabbccdd"}, {{0, 2}, {2, 2}}, 1, 8, 2, 32},
      {"a block already thawed leaves and doubles nothing", {"aabbccdd"}, {{0, 1}}, 1, 8, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board = MakeBoard(c.board);
    for (const auto& [pos, ice] : c.ice) SetIce(board, pos, ice);
    const Cleared cleared = Clear(board);
    ClearScoreInput input;
    input.unitBlockScore = c.unit;
    const ClearScore score = Score(cleared, input);
    EXPECT_EQ(score.total, c.total);
    EXPECT_EQ(score.ice, c.ice_count);
    EXPECT_EQ(score.totalWithIce, c.totalWithIce);
    // Each string in these cases is a full row, so each must appear in the result.
    ASSERT_EQ(score.rows.size(), c.board.size());
  }
}

TEST_F(ClearScoreTest, RowsListEveryBlockWithItsFactorAndAFrozenOneStays) {
  Board board = MakeBoard({"aaaabbbb", "ccddeeff"});
  test::Frozen(board, 12);
  const ClearScore score = Score(Clear(board));
  ASSERT_EQ(score.rows.size(), 2u);
  EXPECT_EQ(score.rows[0], (ScoredRow{0, {{0, 2, false}, {2, 2, false}, {4, 2, false}, {6, 2, false}}}));
  // Row 1 has factor 2, so a block of four scores 4 * 2 = 8. The flag marks the frozen block,
  // which scores like the others but remains on the board.
  EXPECT_EQ(score.rows[1], (ScoredRow{1, {{8, 8, false}, {12, 8, true}}}));
  EXPECT_EQ(score.total, 24);
  EXPECT_EQ(score.totalWithIce, 48);
}

// The row RRbbccdd is worth 4 + 2 + 2 + 2 = 10. As the second cleared row it counts 20, yet the
// block over the rainbow still adds a plain 2: 8 + 20 + 2 = 30. A block already scored in its own
// row is not listed again as an edge block, which is why the last case has no edges.
TEST_F(ClearScoreTest, RainbowClearsScoreOnceWithoutTheRowFactor) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    std::vector<int> frozen;
    std::vector<ScoredBlock> edges;
    int total;
    int totalWithIce;
  };
  const Case cases[] = {
      {"the block over the rainbow", {"aa......", "RRbbccdd"}, {}, {{8, 2, false}}, 10 + 2, 12},
      {"over a second cleared row it still counts once", {"aa......", "RRbbccdd", "eeeeffff"}, {}, {{16, 2, false}},
       8 + 20 + 2, 30},
      {"a frozen block it thaws stays and doubles the clear", {"aa......", "RRbbccdd"}, {8}, {{8, 2, true}}, 12, 24},
      // The frozen block survives its row, then the rainbow above clears it.
      {"a frozen block of a cleared row that it clears scores once, in its row",
       {"RRbbccdd", "aabbccdd"},
       {0},
       {},
       8 + 20,
       28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board = MakeBoard(c.board);
    for (int pos : c.frozen) test::Frozen(board, pos);
    const ClearScore score = Score(Clear(board));
    EXPECT_EQ(score.edgeBlocks, c.edges);
    EXPECT_EQ(score.total, c.total);
    EXPECT_EQ(score.totalWithIce, c.totalWithIce);
  }
}

TEST_F(ClearScoreTest, SplitPiecesScoreInTheRowOnlyWhenTheyReplaceTheBlockFirst) {
  // The bronze block of the bottom row splits the frozen block of four that
  // survived the row above; both pieces keep its ice.
  Board board = MakeBoard({"aaaabbcc", "BBccddee"});
  test::Frozen(board, 8);
  const Cleared cleared = Clear(board);
  ASSERT_EQ(cleared.special.clearSpecialEdgeBlocksBronze, (std::vector<int>{8}));

  ClearScoreInput input;
  const ClearScore whole = Score(cleared, input);
  // Unsplit, the block of four scores 4 * 2 = 8 and counts as one frozen block. With 10 from the
  // bottom row and 16 from this one, the total is 26.
  EXPECT_EQ(whole.rows[1], (ScoredRow{1, {{8, 8, true}, {12, 4, false}, {14, 4, false}}}));
  EXPECT_EQ(whole.ice, 1);
  EXPECT_EQ(whole.totalWithIce, 26 * 2);

  input.piecesBeforeRows = true;
  const ClearScore pieces = Score(cleared, input);
  // Each piece scores 2 * 2 = 4, so the sum stays 26. Both pieces carry ice, though, and that
  // makes two doublings instead of one: 104 rather than 52.
  EXPECT_EQ(pieces.rows[1], (ScoredRow{1, {{8, 4, true}, {10, 4, true}, {12, 4, false}, {14, 4, false}}}));
  EXPECT_EQ(pieces.ice, 2);
  EXPECT_EQ(pieces.totalWithIce, 26 * 4);
}

TEST_F(ClearScoreTest, GoldColourClearScoresAfterTheRows) {
  Constant::SpecialGoldEffWeight = "1:0:0";
  Cleared cleared = Clear(MakeBoard({"d.d.d...", "GGaabbcc"}));
  // The effect changes the board left by the clear, so it runs after Clear and before Score, which
  // needs its result.
  const GoldEffect gold = cleared.after.ApplySpecialGoldEffect();
  const ClearScore score = Score(cleared, {}, gold);
  EXPECT_EQ(score.goldBlocks, (std::vector<ScoredBlock>{{8, 1, false}, {10, 1, false}, {12, 1, false}}));
  // The gold row gives 4 + 2 + 2 + 2 = 10, and the three single cells add 1 each without a row
  // factor.
  EXPECT_EQ(score.total, 10 + 3);
}

// The result is clearCombo + 1, less one if the moved block was cleared: 3 with the moved block
// gives 3, and -1 without it gives 0.
TEST_F(ClearScoreTest, ClearTypeCCountsTheOtherRowsOfTheTurn) {
  struct Case {
    int clearCombo;
    bool movedCleared;
    int combo;
  };
  const Case cases[] = {{0, false, 1}, {0, true, 0}, {1, false, 2}, {1, true, 1}, {3, true, 3}, {-1, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClearTypeCCombo(c.clearCombo, c.movedCleared), c.combo) << c.clearCombo << " " << c.movedCleared;
  }
}

// Plain signed overflow is undefined in C++, so the wrap has to come from these helpers: 2^31
// becomes INT_MIN, and 2^30 * 4 = 2^32 leaves 0.
TEST_F(ClearScoreTest, ScoreArithmeticWrapsAt32Bits) {
  EXPECT_EQ(Score32::PowerOfTwo(3), 8);
  EXPECT_EQ(Score32::PowerOfTwo(31), INT_MIN);
  EXPECT_EQ(Score32::Add(INT_MAX, 1), INT_MIN);
  EXPECT_EQ(Score32::Mul(1 << 30, 4), 0);
}

}  // namespace
}  // namespace gemglide
