/*
 * Tests how the play screen gets its board and keeps its items in step with it. ResetData leads to
 * a guided game, a new game or a stored board, and the tests compare the resulting items with the
 * block model. Where rows rise or a turn plays, frames must run until input opens before the board
 * is checked. Other cases cover the rating dialog, the item template, item placement and binding,
 * and the idle hint.
 */
#include "gameplay/PlayScreen.h"
#include "gameplay/PlayScreenFixture.h"

namespace gemglide {
namespace {

using test::SetBoard;

class ScreenTest : public test::PlayScreenTest {};

TEST_F(ScreenTest, AFreshInstallStartsTheGuidedGame) {
  // The fixture has marked the guide as ended. Wiping the store and the player, then initialising
  // again, brings back the state of a first run.
  ManagerLocalData::ResetState();
  Player::ResetState();
  Player::InitData();
  ASSERT_TRUE(Player::IsInGuide());
  screen->ResetData();
  EXPECT_TRUE(Did("ShowStartAnim"));
  ASSERT_GE(FramesUntilInput(), 0);
  // Two scripted rows have risen; nothing falls.
  EXPECT_EQ(test::MapPicture(2), (std::vector<std::string>{"##.###..", "#####..."}));
  ExpectItemsMatchModel();
  // The first guided slide completes and clears the bottom row.
  sounds.clear();
  // The three cells 11 to 13 move two to the right, to 13 to 15. That puts them above the gap at
  // cells 5 to 7 of the bottom row, which they fill when they fall.
  screen->MoveEnd(MoveData{2, 0, 11}, nullptr, false, true);
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_TRUE(Heard("clear_1"));
  EXPECT_GT(Player::GetCurScore(), 0);
  EXPECT_EQ(Constant::GameStatusData->RemoveNumber, 1);
  ExpectItemsMatchModel();
}

TEST_F(ScreenTest, ANewGameRisesTwoRowsThenTopsUp) {
  screen->ResetData();
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_GE(Blocks::GetHangNum(), Blocks::GetMaxHangNumByScore(0));
  EXPECT_EQ(ReadyQueue::ReadyBlocksData().size(), 2u);
  ExpectItemsMatchModel();
}

TEST_F(ScreenTest, ASavedBoardIsResumedAsStored) {
  // A row target of 0 asks for no extra rows, so the resumed board can be compared as it stands.
  Tables(1, 0);
  SetBoard({"aa.b....", "cccddd.e"});
  const std::string stored = Blocks::ToJson(Blocks::GetBlocksData());
  ManagerLocalData::SetStringData("BLOCKS_DATA", stored);
  // Empties the model after the board has been stored, so a match below can come only from the
  // store.
  Blocks::ResetData();
  Player::SetCurScore(1234);
  screen->ResetData();
  EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), stored);
  ExpectItemsMatchModel();
  // The five blocks are aa, b, ccc, ddd and e; a block has one item however many cells it covers.
  EXPECT_EQ(ItemCount(), 5);
  EXPECT_EQ(Player::GetCurScore(), 1234);
}

TEST_F(ScreenTest, TheRatingDialogOpensWhenDueExceptInSceneVersionThree) {
  int loads = 0;
  Assets::Register<Node>("Prefabs_Scene2/RateDialog", std::function<std::shared_ptr<Node>()>([&loads] {
                           ++loads;
                           return Node::Create("RateDialog");
                         }));
  Constant::RateRound = 1;
  Player::AddTotalRound();
  ASSERT_TRUE(Player::ShouldShowRate());
  // Version 3 must not open the dialog although it is due. Version 2 comes twice, with the dialog
  // destroyed in between, to show that the second opening does not load the template again.
  for (const char* version : {"3", "2", "2"}) {
    Constant::SceneVersion = version;
    ManagerDialog::DestroyDialog("RateDialog");
    screen->ResetData();
    Assets::Pump();
    EXPECT_EQ(ManagerDialog::IsExistDialog("RateDialog") != nullptr, std::string(version) == "2") << version;
  }
  EXPECT_EQ(loads, 1);  // the template is registered once and reused
}

TEST_F(ScreenTest, ThePopUpsOfAnInstalledScreenShowItsUnitScore) {
  // Builds a separate screen through InstallPlayScreen, because the fixture puts its own together
  // by hand and would not show whether the installer connects the effects to the score.
  auto root = Node::Create("GamePlayDialog");
  GamePlayDialog& installed = InstallPlayScreen(*root);
  Tables(10, 0);
  installed.UpdateScoreUi(false);
  ASSERT_EQ(installed.GetUnitBlockScore(), 10);
  EXPECT_EQ(root->GetComponent<EffectController>()->UnitBlockScore(), 10);
}

TEST_F(ScreenTest, TheStartMakesItsBlockItemsFromTheTemplateAsset) {
  int loads = 0;
  Assets::Register<Node>(BlockItem::kTemplateKey, std::function<std::shared_ptr<Node>()>([&loads] {
                           ++loads;
                           std::shared_ptr<Node> item = BlockItem::MakeTemplate();
                           // The name marks the template, so the items can be checked to have come
                           // from this asset.
                           item->SetName("fromAsset");
                           return item;
                         }));
  screen->StartScreen();
  EXPECT_EQ(ItemCount(), 0);  // the rest of the start waits for the template
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(loads, 1);
  ASSERT_GT(ItemCount(), 0);
  for (const auto& node : screen->GetBlockItems()) {
    if (node) {
      EXPECT_EQ(node->Name(), "fromAsset");
    }
  }
}

TEST_F(ScreenTest, ItemsArePlacedAtTheirHeadCell) {
  SetBoard({"........", ".....aaa", "........"});
  // Cell 13 is row 1, column 5 on a board eight cells wide. The item therefore starts five widths
  // from the left edge and one height above the bottom, and is three widths wide.
  BlockItem* item = screen->CreateBlockItem(*Blocks::GetBlockDataByIndex(13), false);
  ASSERT_NE(item, nullptr);
  EXPECT_FLOAT_EQ(item->GetNode().position.x, static_cast<float>(Constant::BlockGroupEdgeLeft + 5 * Constant::BlockWidth));
  EXPECT_FLOAT_EQ(item->GetNode().position.y, static_cast<float>(Constant::BlockGroupEdgeBottom + Constant::BlockHeight));
  EXPECT_FLOAT_EQ(item->GetNode().size.x, static_cast<float>(3 * Constant::BlockWidth));
  EXPECT_EQ(item->GetData(), *Blocks::GetBlockDataByIndex(13));
  EXPECT_EQ(item->GetBlockId(), Blocks::GetBlockId(13));  // bound to the model's block
}

// An item reads its block from the board: what the model changes in place
// shows at once, and once the block has gone the item keeps its last values
// for the removal's effects and score.
TEST_F(ScreenTest, AnItemFollowsItsBlockAndKeepsItsLastValues) {
  SetBoard({"aaa.....", "bbbbcccc"});
  screen->CreateBlocks(Blocks::GetBlocksData(), false);
  BlockItem* item = screen->GetBlockItemByPosIndex(8);
  ASSERT_NE(item, nullptr);
  (*Blocks::GetBlockDataByIndex(8))[BlockKey::Special] = static_cast<int>(BlockSpecial::Stone);
  // The flag was written to the model after the item was made, and nothing refreshed the item in
  // between.
  EXPECT_TRUE(item->IsStone());
  std::vector<int> hangs;
  std::vector<CellRecord> specials;
  ASSERT_TRUE(Blocks::ClearBlocks(hangs, specials));  // row 0 goes
  BlockItem* bottom = screen->GetBlockItemByPosIndex(0);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->GetLength(), 4);  // its last values, though the slot is empty
  EXPECT_EQ(bottom->GetPosIndex(), 0);
  Blocks::SetBlockDataByIndex(0, MakeRecord(1, 5, 0));  // another block in the slot
  // The new block in slot 0 has length 1 and colour 5. The old item must keep length 4 and colour
  // 2, so it may not look its values up by slot once its own block has gone.
  EXPECT_EQ(bottom->GetLength(), 4);
  EXPECT_EQ(bottom->GetColor(), 2);
}

TEST_F(ScreenTest, TheIdleHintComesAfterSevenSeconds) {
  Tables(1, 0);
  Board({".....b..", "cccc.ddd", "eee.gfff"});
  // 418 frames are 6.97 s and three more make 7.02 s, just across the seven-second mark.
  Frames(60 * 7 - 2);
  EXPECT_FALSE(effects->IsShowingClearTip());
  Frames(3);
  EXPECT_TRUE(effects->IsShowingClearTip());
  // The block at cell 21 (row 2, column 5) moved one to the left stands over the gap in row 1,
  // falls in and completes that row.
  EXPECT_TRUE(Did("ShowClearTip 21 -1"));
  screen->ResetClearTipTime();
  EXPECT_FALSE(effects->IsShowingClearTip());
}

}  // namespace
}  // namespace gemglide
