// A play screen's effect sequencer on a clean engine: the controller on a
// "GamePlayDialog" node in the scene, a board layer beside its effect layer,
// block items made from the real template, and frames run on the virtual
// clock in the engine's order (asset loads can be held back to test what
// happens while they are in flight).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ProcessState.h"
#include "board/Blocks.h"
#include "data/Constant.h"
#include "data/Log.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Fonts.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "input/PlatformTouches.h"
#include "input/TouchManager.h"
#include "input/Touchable.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/EffectPrefabs.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"

namespace gemglide::testing {

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    Log::SetSink([this](LogLevel, const std::string& tag, const std::string& text) { logged.push_back(tag + text); });
    Constant::SceneVersion = "3";
    Constant::GameStatusData = std::make_shared<GameStatus>();
    Blocks::ResetData();
    ProceduralArt::RegisterAll();
    EffectPrefabs::RegisterAll();
    BlockItem::RegisterTemplate();
  }
  void TearDown() override {
    EffectController::SetOperationSink(nullptr);
    EffectController::SetSoundSink(nullptr);
    screen.reset();
    ResetProcess();
    Log::SetSink(nullptr);
  }
  static void ResetProcess() { ProcessState::ResetAll(); }

  // The screen: the controller, and the board layer the items live on.
  EffectController& MakeController() {
    screen = Node::Create("GamePlayDialog");
    Scene::Root().AddChild(screen);
    blockGroup = &screen->AddChild("blockGroup");
    controller = &screen->AddComponent<EffectController>();
    return *controller;
  }
  // A fresh process and screen in the given look (for tables of cases).
  EffectController& Restart(const std::string& sceneVersion) {
    TearDown();
    SetUp();
    Constant::SceneVersion = sceneVersion;
    return MakeController();
  }
  Node& Layer() const { return controller->EffGroup(); }

  // A block on the board model and its item at the head cell's corner.
  BlockItem& AddBlock(int length, int color, int pos, int special = 0) {
    const CellRecord record = MakeRecord(length, color, pos, special);
    Blocks::SetBlockDataByIndex(pos, record);
    Blocks::UpdateMap();
    std::shared_ptr<Node> node = BlockItem::MakeTemplate();
    blockGroup->AddChild(node);
    const Vec3 at = Blocks::GetLocalPosByPosIndex(pos);
    node->position = {at.x, at.y};
    auto* item = node->GetComponent<BlockItem>();
    item->UpdateUi(record, nullptr, nullptr, nullptr);
    return *item;
  }

  // Whole 1/60 s frames in the frame loop's order; with pumpAssets false the
  // asset loader holds every request back.
  void Frames(int count, bool pumpAssets = true) {
    for (int i = 0; i < count; ++i) {
      Time::Advance(Time::FrameSeconds);
      if (pumpAssets) Assets::Pump();
      Scene::Update(Time::DeltaTime());
      Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
      Scene::Animate(Time::DeltaTime(), Time::UnscaledDeltaTime());
      Delay::Advance(Time::DeltaTime());
      Scene::LateUpdate(Time::DeltaTime());
    }
  }
  void Seconds(float seconds, bool pumpAssets = true) {
    Frames(static_cast<int>(seconds * Time::TargetFrameRate + 0.5f), pumpAssets);
  }

  // The active objects of that name on the effect layer, in sibling order.
  std::vector<Node*> Shown(const std::string& name) const {
    std::vector<Node*> found;
    for (const auto& child : Layer().Children()) {
      if (child->Name() == name && child->ActiveSelf()) found.push_back(child.get());
    }
    return found;
  }

  // An asset as the loader hands it out (the same object every effect gets).
  template <typename T>
  std::shared_ptr<T> Loaded(const std::string& key) {
    std::shared_ptr<T> asset;
    Assets::LoadAsync<T>(key, [&asset](std::shared_ptr<T> a, const std::string&) { asset = std::move(a); });
    Assets::Pump();
    return asset;
  }

  std::shared_ptr<Node> screen;
  Node* blockGroup = nullptr;
  EffectController* controller = nullptr;
  std::vector<std::string> logged;
};

}  // namespace gemglide::testing
