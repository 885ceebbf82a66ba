/*
 * Tests the scripted opening rows of the guide. A version string selects a script, the row supply
 * hands those rows out unchanged before ordinary ones, and the first scripted move is played
 * through on the board until a row clears.
 */
#include <gtest/gtest.h>

#include "board/RowsFixture.h"

namespace gemglide {
namespace {

using test::MapPicture;

class BlocksGuideTest : public test::RowsTest {};

TEST_F(BlocksGuideTest, ScriptsAreBuiltOncePerVersion) {
  struct Case {
    const char* version;
    std::size_t rows;
  };
  // An unknown version yields an empty script rather than falling back to another one.
  for (const Case& c : {Case{"", 10}, Case{"new", 11}, Case{"other", 0}}) {
    SCOPED_TRACE(c.version);
    Blocks::ResetState();
    Constant::GuideVersion = c.version;
    Blocks::GenerateGuideBlocks();
    const std::vector<RowList> first = Blocks::GetGuideBlocks();
    // A second call must leave the script as it was; appending to the list would double its rows.
    Blocks::GenerateGuideBlocks();
    ASSERT_EQ(Blocks::GetGuideBlocks().size(), c.rows);
    EXPECT_EQ(Blocks::GetGuideBlocks(), first);
    for (const RowList& row : Blocks::GetGuideBlocks()) {
      for (const CellRecord& r : row) {
        EXPECT_EQ(r[BlockKey::Special], 0);
        EXPECT_EQ(r[BlockKey::Ice], 0);
      }
    }
  }
}

TEST_F(BlocksGuideTest, ScriptRowsComeFirstAndDoNotCount) {
  SetGuide(0, false);
  // With bronze switched on, an ordinary row could gain a special block; equality with the script
  // shows that guide rows bypass that step.
  Constant::SpecialBronzeSwitch = true;
  for (std::size_t i = 0; i < 10; ++i) {
    const RowList row = Blocks::GetNextBlocksData();
    EXPECT_EQ(row, Blocks::GetGuideBlocks()[i]);  // the script's own records
  }
  EXPECT_EQ(Counters().TotalBlockCount, 0);
  EXPECT_EQ(Blocks::Current().CurStoneHang(), 0);
  // The script is used up: ordinary rows follow while the guide goes on.
  const RowList next = Blocks::GetNextBlocksData();
  EXPECT_TRUE(Player::IsInGuide());
  // The counter was still 0 after ten scripted rows, so it now equals the block count of this one
  // ordinary row.
  EXPECT_EQ(Counters().TotalBlockCount, static_cast<int>(next.size()));
}

TEST_F(BlocksGuideTest, TheFirstGuidedSlideClearsTheBottomRow) {
  SetGuide(0, false);
  Blocks::ResetData();
  for (int rise = 0; rise < 2; ++rise) {
    // The board is raised first to free row 0, where the new row goes. After two rounds the first
    // script row is in row 1 and the second in row 0.
    Blocks::UpBlocks();
    Blocks::AddBlocks(Blocks::GetNextBlocksData());
  }
  EXPECT_EQ(MapPicture(2), (std::vector<std::string>{"##.###..", "#####..."}));
  // Nothing falls yet: each upper block still rests on some filled cell below.
  EXPECT_TRUE(Blocks::DownBlocks().empty());
  // Index 11 is row 1, column 3, the head of a block three cells long. Two columns to the right it
  // covers 5 to 7, exactly the gap in the bottom row, so it drops there and completes row 0.
  Blocks::MoveBlock({2, 0, 11});
  EXPECT_FALSE(Blocks::DownBlocks().empty());
  std::vector<int> hangs;
  std::vector<CellRecord> specials;
  EXPECT_TRUE(Blocks::ClearBlocks(hangs, specials));
  EXPECT_EQ(hangs, std::vector<int>{0});
}

}  // namespace
}  // namespace gemglide
