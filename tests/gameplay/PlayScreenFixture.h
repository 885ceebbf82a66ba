// A play screen on the headless engine: the shipped tables, an in-memory
// store, a screen with its effect sequencer, and recorders for the effects
// and sounds the turn asks for. Frames advance the virtual clock by 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ReadyQueue.h"
#include "data/Constant.h"
#include "data/ProcessState.h"
#include "data/Tools.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Fonts.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "engine/Viewport.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/InputModel.h"
#include "input/PlatformTouches.h"
#include "input/TouchManager.h"
#include "gameplay/dialogs/GameOverDialog.h"
#include "gameplay/dialogs/SecondChanceDialog.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/BlockItem.h"
#include "presentation/TouchTarget.h"
#include "presentation/effects/EffectController.h"
#include "profile/Achievement.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/PlayerRecords.h"
#include "support/BoardPicture.h"
#include "support/GuideState.h"

namespace gemglide::test {

class PlayScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    Tools::SetSeed(7);
    Tools::SetAssetLoader(std::make_shared<FileTextAssetLoader>(GEMGLIDE_ASSETS_DIR));
    bool loaded = false;
    Blocks::InitData([&](const TaskResult& r) { loaded = r.ok; });
    ASSERT_TRUE(loaded);
    EndGuide();

    screenNode = Node::Create("GamePlayDialog");
    screen = &screenNode->AddComponent<GamePlayDialog>();
    screen->blockGroup = &screenNode->AddChild("blockGroup");
    ManagerDialog::InitData(&screenNode->AddChild("CanvasDialogGroup"));
    effects = &screenNode->AddComponent<EffectController>();
    screen->effects = effects;
    EffectController::SetOperationSink([this](const std::string& op, const std::string& args) {
      ops.push_back(args.empty() ? op : op + " " + args);
    });
    GamePlayDialog::SetSoundPlayer([this](const std::string& name) { sounds.push_back(name); });
    Constant::GameStatusData = std::make_shared<GameStatus>();
  }
  void TearDown() override {
    screenNode.reset();
    ResetAll();
  }
  // Every model, manager, sink and hook of the process, as at start-up.
  static void ResetAll() { ProcessState::ResetAll(); }
  static void SetGuide(int step, bool ended) { SetGuideState(step, ended); }
  // Puts the screen in the scene with its input model, fed by the
  // platform's touches through the touch library as in the game.
  void ConnectRealInput() {
    Scene::SetViewport(Viewport(1080, 1920));
    Scene::Root().AddChild(screenNode);
    screenNode->AddComponent<InputModel>(screen);
    TouchManager::SetHitTester(TouchTarget::SceneHitTester());
    TouchManager::SetClock([] { return static_cast<double>(Time::GameTime()); }, [] { return Time::UnscaledDeltaTime(); });
    PlatformTouches::SetScreenSize(1080, 1920);
  }
  static void EndGuide() { SetGuide(0, true); }

  // The board from a picture, with its items, and input open.
  void Board(const std::vector<std::string>& rowsTopFirst) {
    SetBoard(rowsTopFirst);
    screen->CreateBlocks(Blocks::GetBlocksData(), false);
    Player::SetUserCanMove(true);
  }
  // A one-row table of unit scores and row targets, for plain arithmetic.
  static void Tables(int unitScore, int rowTarget) {
    UnitScore units;
    units.data = {{1, 0, unitScore}};
    Blocks::UpdateTables([&](BoardTables& t) { t.unitScore = units; });
    HangNumByScore rows;
    rows.data = {{1, 0, rowTarget}};
    Blocks::UpdateTables([&](BoardTables& t) { t.hangNumByScore = rows; });
  }
  // Queues ready rows that cover lies 0 to 6: they hold up what stands on
  // them and never complete a row by themselves.
  // Row 0 is full and holds the gold block; row 1 has three red singles (the
  // most common plain colour) and two blue ones.
  void GoldRowBoard() {
    Tables(1, 0);
    QueueQuietRows(2);
    Board({"d.d.d.aa", "bbccddee"});
    (*Blocks::GetBlockDataByIndex(4))[BlockKey::Special] = static_cast<int>(BlockSpecial::Gold);
    screen->RemoveAllBlockItems();
    screen->CreateBlocks(Blocks::GetBlocksData(), false);
    screen->UpdateScoreUi(false);
  }
  static void QueueQuietRows(int count) {
    for (int i = 0; i < count; ++i) ReadyQueue::ReadyBlocksData().push_back({MakeRecord(4, 1, 0), MakeRecord(3, 2, 4)});
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Time::Advance(Time::FrameSeconds);
      screenNode->RunUpdate(Time::DeltaTime());
      Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
      screenNode->RunAnimate(Time::DeltaTime(), Time::UnscaledDeltaTime());
      Delay::Advance(Time::DeltaTime());
      Assets::Pump();  // loads complete in the frame's task phase
    }
  }
  // Runs frames until input opens again (bounded).
  int FramesUntilInput(int limit = 60 * 30) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (Player::UserCanMove()) return i;
    }
    return -1;
  }
  bool Did(const std::string& op) const { return std::find(ops.begin(), ops.end(), op) != ops.end(); }
  bool Heard(const std::string& sound) const { return std::find(sounds.begin(), sounds.end(), sound) != sounds.end(); }
  int ItemCount() const {
    int n = 0;
    for (const auto& node : screen->GetBlockItems()) n += node != nullptr;
    return n;
  }
  // Every item sits in the slot of its record's head cell, and every block has one.
  void ExpectItemsMatchModel() const {
    for (int pos = 0; pos < kBoardCells; ++pos) {
      BlockItem* item = screen->GetBlockItemByPosIndex(pos);
      EXPECT_EQ(item != nullptr, Blocks::HaveBlock(pos)) << "slot " << pos;
      if (item) {
        EXPECT_EQ(item->GetBlockId(), Blocks::GetBlockId(pos)) << "slot " << pos;
        EXPECT_EQ(item->GetData(), *Blocks::GetBlockDataByIndex(pos)) << "slot " << pos;
      }
    }
  }

  std::shared_ptr<Node> screenNode;
  GamePlayDialog* screen = nullptr;
  EffectController* effects = nullptr;
  std::vector<std::string> ops;
  std::vector<std::string> sounds;
};

}  // namespace gemglide::test
