/*
 * Checks the text form of the board and of the queued rows, in which a block is six integers:
 * Length, Color, Pos, Special, Ice and Prop. Valid data must survive writing and reading
 * unchanged, while the reader turns down anything the game's rules could not have produced and
 * says why. Bad inputs are made by swapping one record in the text of an empty board.
 */
#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

class BlocksJsonTest : public test::CoreStateTest {};

// Builds the expected text by hand, independent of the writer under test, with a comma before each
// record but the first.
std::string EmptyBoardJson() {
  std::string text = "[";
  for (int i = 0; i < kBoardCells; ++i) text += std::string(i ? "," : "") + "[0,0,0,0,0,0]";
  return text + "]";
}

TEST_F(BlocksJsonTest, WritesTheCompactFormInPosIndexOrder) {
  Blocks::ResetData();
  EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), EmptyBoardJson());

  Blocks::SetBlockDataByIndex(10, MakeRecord(3, static_cast<int>(BlockColor::Red), 10));
  std::string expected = EmptyBoardJson();
  const std::string zero = "[0,0,0,0,0,0]";
  // A zero record has 13 characters and a comma follows it, so record 10 starts at 1 + 10 * 14 =
  // 141, the 1 being the opening bracket.
  expected.replace(1 + 10 * (zero.size() + 1), zero.size(), "[3,4,10,0,0,0]");
  EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), expected);
}

// Slots that hold no record yet must come out as zero records, so the text has all 80 elements.
TEST_F(BlocksJsonTest, TheBoardBeforeItsFirstResetIsWrittenEmpty) {
  EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), EmptyBoardJson());
}

TEST_F(BlocksJsonTest, RoundTripKeepsEveryKindOfRecord) {
  Blocks::ResetData();
  // Every length, colour, special kind and ice state, and a non-zero Prop.
  const std::vector<CellRecord> records = {
      {1, 1, 0, 0, 0, 0}, {2, 2, 1, 1, 0, 0}, {3, 3, 3, 2, 2, 0},  {1, 4, 8, 3, 1, 0},
      {4, 5, 9, 4, 0, 0}, {2, 1, 14, 0, 2, 7}, {4, 2, 76, 0, 0, 0},
  };
  // The Pos value doubles as the slot, since the reader demands that they agree. The blocks touch
  // but do not overlap, and the last one covers 76 to 79, right up to the board's end.
  for (const CellRecord& r : records) Blocks::SetBlockDataByIndex(r[BlockKey::Pos], r);
  const std::string text = Blocks::ToJson(Blocks::GetBlocksData());
  std::string error;
  const auto back = Blocks::FromJson(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, Blocks::GetBlocksData());
  // Writing the result again must give the same text, so loading and saving repeatedly changes
  // nothing.
  EXPECT_EQ(Blocks::ToJson(*back), text);
}

TEST_F(BlocksJsonTest, RefusesTextThatIsNotABoard) {
  const std::string zero = "[0,0,0,0,0,0]";
  const auto with = [&](int index, const std::string& element) {
    std::string text = EmptyBoardJson();
    // The offset is right only while the records before it keep their 13 characters, so each call
    // starts from a new empty board.
    text.replace(1 + static_cast<std::size_t>(index) * (zero.size() + 1), zero.size(), element);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    const char* messagePart;
  };
  // The case with 79 records cuts off the opening bracket, the first record and its comma, then
  // puts the bracket back. The other cases break one rule each, and the expected fragment shows
  // that this rule was the one that fired.
  const Case cases[] = {
      {"not JSON", "[[0,0", "not valid JSON"},
      {"empty text", "", "not valid JSON"},
      {"an object", "{}", "array of 80"},
      {"79 records", "[" + std::string(EmptyBoardJson()).substr(1 + zero.size() + 1), "array of 80"},
      {"short record", with(3, "[0,0,0]"), "board element 3"},
      {"text value", with(4, "[1,1,\"4\",0,0,0]"), "Pos is not a 32-bit integer"},
      {"fraction", with(4, "[1,1.5,4,0,0,0]"), "Color is not a 32-bit integer"},
      {"huge value", with(4, "[1,1,4,0,0,99999999999]"), "Prop is not a 32-bit integer"},
      {"length 5", with(0, "[5,1,0,0,0,0]"), "Length 5 is not 1 to 4"},
      {"negative length", with(0, "[-1,1,0,0,0,0]"), "Length -1"},
      {"colour 6", with(0, "[1,6,0,0,0,0]"), "Color 6"},
      {"special 5", with(0, "[1,1,0,5,0,0]"), "Special 5"},
      {"ice 3", with(0, "[1,1,0,0,3,0]"), "Ice 3"},
      {"wrong slot", with(2, "[1,1,3,0,0,0]"), "not its own index"},
      {"past the row end", with(6, "[3,1,6,0,0,0]"), "runs past the row's end"},
      {"empty slot with values", with(2, "[0,0,0,2,0,0]"), "empty slot has Special 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Blocks::FromJson(c.text, &error));
    EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
  }

  std::string overlap = with(0, "[3,1,0,0,0,0]");
  // The first block covers 0 to 2 and the second starts at 2; each is valid alone. The first
  // replacement also has 13 characters, so the offset of record 2 still holds.
  overlap.replace(1 + 2 * (zero.size() + 1), zero.size(), "[1,2,2,0,0,0]");
  std::string error;
  EXPECT_FALSE(Blocks::FromJson(overlap, &error));
  EXPECT_NE(error.find("overlaps"), std::string::npos) << error;
}

TEST_F(BlocksJsonTest, ReadyRowsRoundTripAndRefuseRowsTheRulesCouldNotMake) {
  // Here Pos is a column from 0 to 7 rather than a board index. The first row has a gap at 2 and
  // ends flush with column 7, and the empty last row must be kept.
  const ReadyRows rows = {{{2, 1, 0, 0, 0, 0}, {1, 3, 3, 3, 0, 0}, {4, 5, 4, 0, 2, 0}}, {{1, 2, 7, 4, 0, 0}}, {}};
  const std::string text = Board::RowsToJson(rows);
  EXPECT_EQ(text, "[[[2,1,0,0,0,0],[1,3,3,3,0,0],[4,5,4,0,2,0]],[[1,2,7,4,0,0]],[]]");
  std::string error;
  const auto back = Board::RowsFromJson(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, rows);

  struct Case {
    const char* text;
    const char* messagePart;
  };
  // Blocks must run from left to right: in the last case columns 5 and 2 do not overlap, yet the
  // row is refused for its order. The row and block numbers in the messages count from 0.
  const Case cases[] = {
      {"[[[1,1,0", "not valid JSON"},
      {"{}", "expected an array of rows"},
      {"[{}]", "ready row 0: expected an array of blocks"},
      {"[[[1,1,0,0,0]]]", "ready row 0 block 0: expected an array of six"},
      {"[[],[[1,1,8,0,0,0]]]", "ready row 1 block 0: not a block of the row"},
      {"[[[0,0,2,0,0,0]]]", "not a block of the row"},
      {"[[[1,7,2,0,0,0]]]", "Color 7 is not 1 to 5"},
      {"[[[3,1,6,0,0,0]]]", "runs past the row's end"},
      {"[[[2,1,0,0,0,0],[1,1,1,0,0,0]]]", "block 1: it overlaps"},
      {"[[[1,1,5,0,0,0],[1,1,2,0,0,0]]]", "block 1: it overlaps or comes before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Board::RowsFromJson(c.text, &error));
    EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace gemglide
