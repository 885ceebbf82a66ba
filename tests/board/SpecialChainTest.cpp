// The special blocks of a clear and the chain in which they set each other
// off, worked out by the rules on a board value: what clears, what a bronze
// block splits, which gold block takes part, and the board they leave.
#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

using test::MakeBoard;

// Each cell shows the length of the block covering it: "2222" is two
// blocks of two, "4444" one block of four.
std::vector<std::string> Shapes(const Board& board, int rows) {
  std::vector<std::string> picture;
  for (int hang = rows - 1; hang >= 0; --hang) {
    std::string row(Constant::Lie, '.');
    for (int lie = 0; lie < Constant::Lie; ++lie) {
      if (const CellRecord* r = board.GetBlockDataByIndex(hang * Constant::Lie + lie)) {
        for (int i = 0; i < (*r)[BlockKey::Length]; ++i) row[static_cast<std::size_t>(lie + i)] = static_cast<char>('0' + (*r)[BlockKey::Length]);
      }
    }
    picture.push_back(row);
  }
  return picture;
}

class SpecialChainTest : public test::CoreStateTest {
 protected:
  // Clears the full rows of the board and sets off their special blocks.
  static SpecialClear Clear(Board& board) {
    std::vector<int> hangs;
    std::vector<CellRecord> specials;
    EXPECT_TRUE(board.ClearBlocks(hangs, specials));
    return board.ResolveSpecialBlocks(specials);
  }
};

TEST_F(SpecialChainTest, SpecialBlocksSetEachOtherOff) {
  using Splits = std::map<int, std::vector<std::array<int, 2>>>;
  struct Case {
    const char* name;
    std::vector<std::string> board;
    std::vector<int> frozen;
    std::vector<int> cleared;  // clearSpecialEdgeBlocks
    std::vector<int> split;    // clearSpecialEdgeBlocksBronze
    Splits splits;
    int gold;  // specialGoldPos
    bool vibrate;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"a bronze block in the row splits the long block over it, not a single",
       {"aa.b....", "BBBBccdd"},
       {},
       {},
       {8},
       {{0, {{8, 9}}}},
       -1,
       false,
       {"11.1....", "........"}},
      {"a bronze block cleared by a rainbow splits its own neighbours",
       {"aaaa....", "BB......", "RRccddee"},
       {},
       {8},
       {16},
       {{8, {{16, 18}}}},
       -1,
       true,
       {"2222....", "........", "........"}},
      {"a rainbow cleared by a rainbow clears its neighbours; a frozen one thaws and stays",
       {"bb......", "RR......", "RRccddee"},
       {16},
       {16, 8},
       {},
       {},
       -1,
       true,
       {"22......", "........", "........"}},
      {"a gold block cleared by a rainbow takes part",
       {"GG......", "RRccddee"},
       {},
       {8},
       {},
       {},
       8,
       true,
       {"........", "........"}},
      {"a gold block in the row takes part and silences the row",
       {"aa......", "GGccddee"},
       {},
       {},
       {},
       {},
       0,
       false,
       {"22......", "........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board = MakeBoard(c.board);
    for (int pos : c.frozen) test::Frozen(board, pos);
    const SpecialClear result = Clear(board);
    EXPECT_EQ(result.clearSpecialEdgeBlocks, c.cleared);
    EXPECT_EQ(result.clearSpecialEdgeBlocksBronze, c.split);
    EXPECT_EQ(result.specialEdgeBronzeToNew, c.splits);
    EXPECT_EQ(result.isSpecialGold, c.gold >= 0);
    EXPECT_EQ(result.specialGoldPos, c.gold);
    EXPECT_EQ(result.shouldVibrator, c.vibrate);
    EXPECT_EQ(Shapes(board, static_cast<int>(c.board.size())), c.after);
    // Every piece made is on the board as made.
    for (const CellRecord& piece : result.newBlocks) {
      ASSERT_NE(board.GetBlockDataByIndex(piece[BlockKey::Pos]), nullptr);
      EXPECT_EQ(*board.GetBlockDataByIndex(piece[BlockKey::Pos]), piece);
    }
  }
}

TEST_F(SpecialChainTest, TheThawedBlockKeepsItsPlaceAndColour) {
  Board board = MakeBoard({"bb......", "RR......", "RRccddee"});
  test::Frozen(board, 16);
  Clear(board);
  EXPECT_EQ(*board.GetBlockDataByIndex(16), (CellRecord{2, 2, 16, 0, 1, 0}));
}

TEST_F(SpecialChainTest, TheGoldEffectFollowsItsWeights) {
  // Red (d) is the most common plain colour; the gold block itself stays.
  const std::vector<std::string> picture = {"d.d.dGG.", "aaaa.bbb"};
  Constant::SpecialGoldEffWeight = "1:0:0";
  Board colour = MakeBoard(picture);
  const GoldEffect cleared = colour.ApplySpecialGoldEffect();
  EXPECT_EQ(cleared.type, SpecialGoldEffType::Color);
  EXPECT_EQ(cleared.clearSpecialEdgeBlocksGold, (std::vector<int>{8, 10, 12}));
  EXPECT_EQ(Shapes(colour, 2), (std::vector<std::string>{".....22.", "4444.333"}));

  Constant::SpecialGoldEffWeight = "0:1:0";
  Board split = MakeBoard(picture);
  const GoldEffect pieces = split.ApplySpecialGoldEffect();
  EXPECT_EQ(pieces.type, SpecialGoldEffType::Split43);
  EXPECT_EQ(pieces.specialGoldEffSplitBlocks, (std::vector<int>{0}));
  EXPECT_EQ(pieces.specialGoldEffSplitEdgeToNew, (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
  EXPECT_EQ(Shapes(split, 2), (std::vector<std::string>{"1.1.122.", "1111.333"}));

  Constant::SpecialGoldEffWeight = "0:0:1";
  Board still = MakeBoard(picture);
  EXPECT_EQ(still.ApplySpecialGoldEffect().type, SpecialGoldEffType::NoNewBlocks);
  EXPECT_EQ(still.GetBlocksData(), MakeBoard(picture).GetBlocksData());  // the rises stop, the board stays
}

// A copy is a separate board: the rules played on it leave the original.
TEST_F(SpecialChainTest, ACopyOfTheBoardIsItsOwnBoard) {
  const Board original = MakeBoard({"aaaa....", "BB......", "RRccddee"});
  Board copy = original;
  Clear(copy);
  EXPECT_EQ(Shapes(original, 3), (std::vector<std::string>{"4444....", "22......", "22222222"}));
  EXPECT_NE(copy.GetBlocksData(), original.GetBlocksData());
}

}  // namespace
}  // namespace gemglide
