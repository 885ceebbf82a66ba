#include "engine/Viewport.h"
#include "gameplay/InputModel.h"
#include "gameplay/PlayScreenFixture.h"
#include "input/PlatformTouches.h"
#include "input/TouchManager.h"
#include "input/Touchable.h"

namespace gemglide {
namespace {

using test::SetBoard;

class DragTest : public test::PlayScreenTest {
 protected:
  void TearDown() override {
    TouchManager::ResetState();
    PlatformTouches::ResetState();
    Touchable::ResetState();
    PlayScreenTest::TearDown();
  }
  // Drags the block at pos by `columns` (fractions allowed) and releases it.
  void Drag(int pos, float columns, float upwards = 0.0f) {
    BlockItem* item = screen->GetBlockItemByPosIndex(pos);
    ASSERT_NE(item, nullptr);
    item->OnPointerDown();
    item->OnBeginDrag({0.0f, 0.0f});
    item->OnDrag({columns * static_cast<float>(Constant::BlockWidth), upwards});
    lastY = item->GetNode().position.y;
    item->OnEndDrag();
    item->OnPointerUp();
  }
  void RealInput() {
    Tables(1, 0);
    QueueQuietRows(2);
    ConnectRealInput();
  }
  // A point of the item at pos, cells across and half a cell up, in screen pixels.
  Vec2 OnScreen(int pos, float cells) const {
    return Scene::CurrentViewport().CanvasToScreen(screen->GetBlockItemByPosIndex(pos)->GetNode().WorldPosition() +
                                                   Vec2{cells * Constant::BlockWidth, Constant::BlockHeight / 2.0f});
  }
  void Frame() {
    Frames(1);
    PlatformTouches::EndFrame();
  }
  float lastY = 0.0f;
};

TEST_F(DragTest, ReleaseSnapsToTheNearestColumn) {
  struct Case {
    float columns;
    int landsAt;  // head lie
  };
  for (const Case& c : {Case{1.4f, 4}, Case{1.5f, 5}, Case{-1.5f, 1}, Case{-0.4f, 3}, Case{9.0f, 6}, Case{-9.0f, 0}}) {
    SCOPED_TRACE(c.columns);
    Tables(1, 0);
    QueueQuietRows(2);
    Board({"...aa..."});
    const float y = screen->GetBlockItemByPosIndex(3)->GetNode().position.y;
    const BlockItem* block = screen->GetBlockItemByPosIndex(3);  // the item follows its block
    Drag(3, c.columns, 300.0f);
    EXPECT_FLOAT_EQ(lastY, y);  // vertical motion never moves the block
    EXPECT_EQ(Blocks::GetLieByPos(block->GetPosIndex()), c.landsAt);
    EXPECT_EQ(Constant::GameStatusData->SlideNumber, c.landsAt == 3 ? 0 : 1);
    EXPECT_GE(FramesUntilInput(), 0);
    screen->RemoveAllBlockItems();
    Constant::GameStatusData = std::make_shared<GameStatus>();
  }
}

TEST_F(DragTest, ANeighbourStopsTheBlock) {
  Tables(1, 0);
  QueueQuietRows(2);
  Board({"b..aa..c"});
  const BlockItem* block = screen->GetBlockItemByPosIndex(3);  // the item follows its block
  Drag(3, 5.0f);
  EXPECT_EQ(Blocks::GetLieByPos(block->GetPosIndex()), 5);  // the last free head column before c
}

TEST_F(DragTest, ReleasingOnTheStartColumnStartsNoTurn) {
  Tables(1, 0);
  Board({"...aa..."});
  Drag(3, 0.3f);
  EXPECT_TRUE(Player::UserCanMove());
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 0);
  EXPECT_FALSE(Player::IsBlockMoving());
}

TEST_F(DragTest, AStoneShakesAndNeverMoves) {
  Tables(1, 0);
  SetBoard({"...a...."});
  (*Blocks::GetBlockDataByIndex(3))[BlockKey::Special] = static_cast<int>(BlockSpecial::Stone);
  screen->CreateBlocks(Blocks::GetBlocksData(), false);
  Player::SetUserCanMove(true);
  Drag(3, 2.0f);
  EXPECT_TRUE(Blocks::HaveBlock(3));
  EXPECT_TRUE(Did("ShowBlockShakeEff 3"));
  EXPECT_TRUE(Player::UserCanMove());
}

TEST_F(DragTest, NothingMovesWhileATurnResolves) {
  Tables(1, 0);
  Board({"...aa..."});
  Player::SetUserCanMove(false);
  Drag(3, 2.0f);
  EXPECT_TRUE(Blocks::HaveBlock(3));
}

TEST_F(DragTest, TheGuideAcceptsOnlyItsSlide) {
  SetGuide(0, false);
  screen->ResetData();
  ASSERT_GE(FramesUntilInput(), 0);
  const auto step = Player::GetGuideStepData(0);
  ASSERT_TRUE(step);
  const int from = (*step)[0];
  const int delta = Blocks::GetLieByPos((*step)[1]) - Blocks::GetLieByPos(from);
  Drag(from, static_cast<float>(delta - 1));  // the right block, the wrong column
  EXPECT_TRUE(Player::UserCanMove());
  EXPECT_EQ(Player::GetGuideStep(), 0);
  Drag(from, static_cast<float>(delta));
  EXPECT_FALSE(Player::UserCanMove());  // the turn runs
  EXPECT_EQ(Player::GetGuideStep(), 1);
}

// A drag as the player makes it: the mouse goes down on the block, moves
// over several frames and is released, all through the touch library.
TEST_F(DragTest, ARealDragThroughTheTouchLibraryMovesTheBlock) {
  RealInput();
  Board({"...aa..."});
  const BlockItem* block = screen->GetBlockItemByPosIndex(3);  // the item follows its block
  const Vec2 at = OnScreen(3, 1.0f);  // the block's centre
  PlatformTouches::MouseButton(0, true, {at.x, at.y});
  Frame();
  ASSERT_TRUE(Player::IsBlockMoving());
  for (int step = 1; step <= 6; ++step) {
    PlatformTouches::MouseMoved({at.x + 40.0f * static_cast<float>(step), at.y + 7.0f});
    Frame();
  }
  PlatformTouches::MouseButton(0, false, {at.x + 240.0f, at.y});
  Frame();  // the button still counts as held in the frame it was released
  Frame();
  EXPECT_FALSE(Player::IsBlockMoving());
  EXPECT_EQ(Blocks::GetLieByPos(block->GetPosIndex()), 5);
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 1);
}

TEST_F(DragTest, ASecondFingerNeitherTakesOverNorEndsTheDrag) {
  RealInput();
  Board({"aa.bb..."});
  const BlockItem* held = screen->GetBlockItemByPosIndex(3);  // the item follows its block
  const BlockItem* other = screen->GetBlockItemByPosIndex(0);  // the item follows its block
  const Vec2 at = OnScreen(3, 1.0f);
  const Vec2 second = OnScreen(0, 1.0f);
  PlatformTouches::Push({1, FingerPhase::Began, {at.x, at.y}});
  Frame();
  ASSERT_TRUE(Player::IsBlockMoving());
  // A second finger lands on the other block, slides and lifts mid-drag.
  PlatformTouches::Push({2, FingerPhase::Began, {second.x, second.y}});
  Frame();
  for (int step = 1; step <= 3; ++step) {
    PlatformTouches::Push({1, FingerPhase::Moved, {at.x + 40.0f * static_cast<float>(step), at.y}});
    PlatformTouches::Push({2, FingerPhase::Moved, {second.x + 60.0f * static_cast<float>(step), second.y}});
    Frame();
  }
  PlatformTouches::Push({2, FingerPhase::Ended, {second.x + 180.0f, second.y}});
  Frame();
  EXPECT_TRUE(Player::IsBlockMoving());  // the first finger still holds its block
  PlatformTouches::Push({1, FingerPhase::Ended, {at.x + 120.0f, at.y}});
  Frame();
  Frame();
  EXPECT_FALSE(Player::IsBlockMoving());
  EXPECT_EQ(Blocks::GetLieByPos(held->GetPosIndex()), 4);
  EXPECT_EQ(Blocks::GetLieByPos(other->GetPosIndex()), 0);
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 1);
}

TEST_F(DragTest, AClickOnTheGameOverBoardsButtonStartsTheNextGame) {
  RealInput();
  Constant::SceneVersion = "3";
  Board(std::vector<std::string>(10, "a......."));
  Player::SetCurScore(50);
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  Frames(60 * 5);  // the grey-out, then the board and its count-up
  Node* dialog = ManagerDialog::IsExistDialog("GameOverDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->GetComponent<GameOverDialog>()->AgainShown());
  const Vec2 at = Scene::CurrentViewport().CanvasToScreen(dialog->Find("btnAgain")->WorldPosition());
  PlatformTouches::MouseButton(0, true, {at.x, at.y});
  Frame();
  PlatformTouches::MouseButton(0, false, {at.x, at.y});
  Frame();
  Frame();
  EXPECT_EQ(ManagerDialog::IsExistDialog("GameOverDialog"), nullptr);
  EXPECT_EQ(Player::GetCurScore(), 0);
}

}  // namespace
}  // namespace gemglide
