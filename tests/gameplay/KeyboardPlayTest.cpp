// Playing from the keyboard on the play screen: choosing blocks with the
// arrows and Tab, sliding the chosen one column by column and dropping it as
// a release would, putting it back with Escape, the guided game, and the
// buttons of a dialog that covers the board.
#include "gameplay/KeyboardPlay.h"
#include "gameplay/PlayScreenFixture.h"
#include "gameplay/dialogs/SettingsDialog.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/FocusRing.h"
#include "presentation/preview/DragPreview.h"
#include "presentation/preview/PreviewSetting.h"

namespace gemglide {
namespace {

class KeyboardPlayTest : public test::PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    Tables(1, 0);
    QueueQuietRows(2);
    ConnectRealInput();
    screen->dragPreview = &DragPreview::AddTo(*screenNode);
    keyboard = &screenNode->AddComponent<KeyboardPlay>(screen);
    Frame();
  }
  void TearDown() override {
    TouchManager::ResetState();
    PlatformTouches::ResetState();
    PlayScreenTest::TearDown();
  }
  // A frame as the game runs it, late updates included.
  void Frame() {
    Frames(1);
    Scene::Root().RunLateUpdate(Time::DeltaTime());
    Scene::Persistent().RunLateUpdate(Time::DeltaTime());
    PlatformTouches::EndFrame();
  }
  bool Press(Key key, bool shift = false) {
    const bool answered = keyboard->AnswerKey({key, shift});
    Frame();
    return answered;
  }
  void Press(const std::vector<Key>& keys) {
    for (Key key : keys) Press(key);
  }
  // The head cell of the focused block; -1 when no block has the focus.
  int FocusedHead() const {
    Node* node = keyboard->Focused();
    BlockItem* item = node ? node->GetComponent<BlockItem>() : nullptr;
    return item ? item->GetPosIndex() : -1;
  }
  int SettleTurn() {
    for (int i = 0; i < 60 * 30; ++i) {
      Frame();
      if (Player::UserCanMove()) return i;
    }
    return -1;
  }
  KeyboardPlay* keyboard = nullptr;
};

using K = Key;

TEST_F(KeyboardPlayTest, TheKeysSlideTheChosenBlockAndDropItAsAReleaseWould) {
  struct Case {
    const char* what;
    std::vector<Key> keys;  // after Tab has shown the focus
    int landsAt;            // head lie
  };
  const Case cases[] = {
      {"two columns right", {K::Right, K::Right, K::Enter}, 5},
      {"no farther than the left edge", {K::Left, K::Left, K::Left, K::Left, K::Enter}, 0},
      {"no farther than the right edge, dropped with Space", {K::Right, K::Right, K::Right, K::Right, K::Right, K::Space}, 6},
      {"put back with Escape", {K::Right, K::Escape, K::Enter}, 3},
      {"back to its column", {K::Right, K::Left, K::Enter}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board({"...aa..."});
    const BlockItem* block = screen->GetBlockItemByPosIndex(3);
    EXPECT_TRUE(Press(K::Tab));
    EXPECT_EQ(FocusedHead(), 3);
    EXPECT_TRUE(keyboard->FrameShown());
    for (Key key : c.keys) {
      Press(key);
      if (keyboard->Sliding()) {
        // The block stands on the column the drop would choose, and the
        // preview shows it.
        EXPECT_TRUE(Player::IsBlockMoving());
        EXPECT_FLOAT_EQ(block->GetNode().position.x,
                        static_cast<float>(Constant::BlockGroupEdgeLeft + (3 + keyboard->SlideColumns()) * Constant::BlockWidth));
        EXPECT_EQ(screen->dragPreview->Shown().has_value(), keyboard->SlideColumns() != 0);
      }
    }
    EXPECT_FALSE(keyboard->Sliding());
    EXPECT_FALSE(Player::IsBlockMoving());
    EXPECT_EQ(Constant::GameStatusData->SlideNumber, c.landsAt == 3 ? 0 : 1);
    EXPECT_GE(SettleTurn(), 0);
    EXPECT_EQ(Blocks::GetLieByPos(block->GetPosIndex()), c.landsAt);
    EXPECT_EQ(FocusedHead(), block->GetPosIndex()) << "the frame follows its block";
    screen->RemoveAllBlockItems();
    ReadyQueue::ReadyBlocksData().clear();
    QueueQuietRows(2);
    Constant::GameStatusData = std::make_shared<GameStatus>();
  }
}

TEST_F(KeyboardPlayTest, TheArrowsAndTabChooseAmongTheBlocks) {
  Board({"aa..b...", "c..dd...", "eeee...."});
  struct Step {
    Key key;
    bool shift;
    int focused;  // head cell
  };
  const Step steps[] = {
      {K::Down, false, 16},  // the first key only shows the frame, on the first block
      {K::Tab, false, 20},   {K::Tab, false, 8},    {K::Tab, true, 20},
      {K::Down, false, 11},  // the nearest block of the row below
      {K::Down, false, 0},   {K::Up, false, 8},     {K::Up, false, 16},
      {K::Up, false, 16},    // nothing above
      {K::Tab, true, 0},     // backwards from the first: the last
      {K::Tab, false, 16},
  };
  for (const Step& step : steps) {
    Press(step.key, step.shift);
    EXPECT_EQ(FocusedHead(), step.focused) << static_cast<int>(step.key);
  }
  // Moving the focus puts back a block that was being slid.
  Press(K::Right);
  ASSERT_TRUE(keyboard->Sliding());
  Press(K::Tab);
  EXPECT_FALSE(keyboard->Sliding());
  EXPECT_TRUE(Blocks::HaveBlock(16));
  EXPECT_EQ(FocusedHead(), 20);
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 0);
}

TEST_F(KeyboardPlayTest, AFocusedBlockThatClearsHandsTheFocusToTheNearestBlockNotAButton) {
  // A button above the board, as the top bar's settings button is.
  const Node& button =
      DialogLook::AddButton(*screenNode, "btnTop", "setting_open", {0.0f, 880.0f}, {130.0f, 120.0f}, Color{}, "", 32);
  // Into the gap: the bottom row clears, and no block is left until the next
  // row rises.
  Board({"aa......", "bbb..ccc"});
  Press(K::Tab);
  ASSERT_EQ(FocusedHead(), 8);
  Press({K::Right, K::Right, K::Right, K::Enter});
  for (int i = 0; i < 60 * 30 && !Player::UserCanMove(); ++i) {
    Frame();
    ASSERT_NE(keyboard->Focused(), &button) << "frame " << i;
  }
  ASSERT_TRUE(Player::UserCanMove());
  Frame();
  EXPECT_GE(FocusedHead(), 0);
  EXPECT_TRUE(keyboard->FrameShown());
}

TEST_F(KeyboardPlayTest, EscapeIsTheSettingsUnlessABlockIsBeingSlid) {
  Board({"...aa..."});
  EXPECT_FALSE(keyboard->AnswerKey({K::Escape}));
  Press(K::Tab);
  Press(K::Right);
  EXPECT_TRUE(keyboard->AnswerKey({K::Escape}));
  EXPECT_FALSE(keyboard->Sliding());
  EXPECT_FALSE(keyboard->AnswerKey({K::Escape}));
  EXPECT_FALSE(keyboard->AnswerKey({K::Pause}));
  // The mouse takes over: the frame goes until the next key.
  const Vec2 at = Scene::CurrentViewport().CanvasToScreen({0.0f, 800.0f});
  PlatformTouches::MouseButton(0, true, {at.x, at.y});
  Frame();
  PlatformTouches::MouseButton(0, false, {at.x, at.y});
  Frame();
  EXPECT_FALSE(keyboard->FrameShown());
  Press(K::Up);
  EXPECT_TRUE(keyboard->FrameShown());
  EXPECT_EQ(FocusedHead(), 3);
}

TEST_F(KeyboardPlayTest, AStoneShakesAndStays) {
  test::SetBoard({"...a...."});
  (*Blocks::GetBlockDataByIndex(3))[BlockKey::Special] = static_cast<int>(BlockSpecial::Stone);
  screen->CreateBlocks(Blocks::GetBlocksData(), false);
  Player::SetUserCanMove(true);
  Press({K::Tab, K::Right, K::Enter});
  EXPECT_TRUE(Did("ShowBlockShakeEff 3"));
  EXPECT_FALSE(keyboard->Sliding());
  EXPECT_FALSE(Player::IsBlockMoving());
  EXPECT_TRUE(Blocks::HaveBlock(3));
  EXPECT_TRUE(Player::UserCanMove());
}

TEST_F(KeyboardPlayTest, TheGuidedGameIsPlayedFromTheKeyboard) {
  SetGuide(0, false);
  ReadyQueue::ReadyBlocksData().clear();
  screen->ResetData();
  ASSERT_GE(SettleTurn(), 0);
  Press(K::Tab);
  EXPECT_EQ(FocusedHead(), 11) << "the frame starts on the guided block";
  Press({K::Right, K::Enter});  // one column short: refused
  EXPECT_EQ(Player::GetGuideStep(), 0);
  EXPECT_TRUE(Player::UserCanMove());
  EXPECT_EQ(FocusedHead(), 11);
  Press({K::Right, K::Right, K::Enter});
  EXPECT_EQ(Player::GetGuideStep(), 1);
  ASSERT_GE(SettleTurn(), 0);
  Frame();
  const auto next = Player::GetGuideStepData(1);
  ASSERT_TRUE(next);
  EXPECT_EQ(FocusedHead(), (*next)[0]) << "and goes to the next step's block";
  const int columns = Blocks::GetLieByPos((*next)[1]) - Blocks::GetLieByPos((*next)[0]);
  for (int i = 0; i < columns; ++i) Press(K::Right);
  Press(K::Enter);
  EXPECT_EQ(Player::GetGuideStep(), 2);
}

TEST_F(KeyboardPlayTest, ADialogOverTheBoardTakesTheFocusAndEnterPressesItsButtons) {
  Constant::SceneVersion = "3";
  Board({"...aa...", "bbbccc.."});
  Press(K::Tab);
  ASSERT_EQ(FocusedHead(), 11);
  screen->ShowSettingsDialog();
  for (int i = 0; i < 60 && !ManagerDialog::IsExistDialog(SettingsDialog::kName); ++i) Frame();
  Frame();
  Node* dialog = ManagerDialog::IsExistDialog(SettingsDialog::kName);
  ASSERT_NE(dialog, nullptr);
  // The blocks under the dialog are out of reach: the first button has it.
  EXPECT_EQ(keyboard->Focused(), dialog->FindDeep("btnClose"));
  Press({K::Down, K::Down, K::Down});
  ASSERT_EQ(keyboard->Focused(), dialog->FindDeep("btnpreviewClose"));
  Press(K::Enter);
  EXPECT_FALSE(PreviewSetting::IsOn());
  EXPECT_EQ(keyboard->Focused(), dialog->FindDeep("btnpreviewOpen")) << "the switch keeps the focus";
  Press(K::Space);
  EXPECT_TRUE(PreviewSetting::IsOn());
  Press({K::Up, K::Up, K::Up, K::Enter});
  EXPECT_EQ(ManagerDialog::IsExistDialog(SettingsDialog::kName), nullptr);
  EXPECT_EQ(FocusedHead(), 11) << "back on the block chosen before";
}

TEST_F(KeyboardPlayTest, TheGameOverBoardsButtonIsPressedFromTheKeyboard) {
  Constant::SceneVersion = "3";
  Board(std::vector<std::string>(10, "a......."));
  Player::SetCurScore(50);
  Press(K::Tab);
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  for (int i = 0; i < 60 * 5; ++i) Frame();  // the grey-out, then the board and its count-up
  Node* dialog = ManagerDialog::IsExistDialog("GameOverDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->GetComponent<GameOverDialog>()->AgainShown());
  EXPECT_EQ(keyboard->Focused(), dialog->FindDeep("btnAgain"));
  Press(K::Enter);
  Frame();
  EXPECT_EQ(ManagerDialog::IsExistDialog("GameOverDialog"), nullptr);
  EXPECT_EQ(Player::GetCurScore(), 0);
}

}  // namespace
}  // namespace gemglide
