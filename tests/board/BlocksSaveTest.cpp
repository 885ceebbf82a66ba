// Saving the board into the player's store: the stored text is the board
// JSON form, and reading it back gives the same board.
#include <gtest/gtest.h>

#include "board/Blocks.h"
#include "profile/ManagerLocalData.h"

namespace gemglide {
namespace {

class BlocksSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Blocks::ResetState();
    ManagerLocalData::ResetState();
  }
};

TEST_F(BlocksSaveTest, StoredBoardReadsBackAsTheSameBoard) {
  Blocks::ResetData();
  Blocks::SetBlockDataByIndex(0, MakeRecord(3, 1, 0));
  Blocks::SetBlockDataByIndex(5, MakeRecord(2, 4, 5, 2));
  Blocks::SetBlockDataByIndex(12, MakeRecord(4, 5, 12, 0, 1));
  Blocks::SaveBlocksData();

  const std::string stored = ManagerLocalData::GetStringData("BLOCKS_DATA");
  EXPECT_EQ(stored, Blocks::ToJson(Blocks::GetBlocksData()));
  EXPECT_EQ(stored.find(' '), std::string::npos);
  const auto board = Blocks::FromJson(stored);
  ASSERT_TRUE(board);
  EXPECT_EQ(Blocks::ToJson(*board), stored);
  EXPECT_EQ(*(*board)[5], *Blocks::GetBlockDataByIndex(5));
  EXPECT_EQ(*(*board)[12], *Blocks::GetBlockDataByIndex(12));
}

TEST_F(BlocksSaveTest, BoardBeforeItsFirstResetIsSavedEmpty) {
  Blocks::SaveBlocksData();
  const auto board = Blocks::FromJson(ManagerLocalData::GetStringData("BLOCKS_DATA"));
  ASSERT_TRUE(board);
  for (const Record& r : *board) EXPECT_EQ(*r, CellRecord{});
}

}  // namespace
}  // namespace gemglide
