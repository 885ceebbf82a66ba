// The cost of drawing the busiest passes, by the software renderer at the
// full 1080 x 1920 canvas, every frame: four full rows burst at once with
// the score pop-up, the combo banner and the danger frame (the five seconds
// the bursts live); and a gold colour clear struck over a whole board of
// blocks, with the mascot, the shooting stars, the moon and the level-up
// banner running, through to the bursts of every struck block. Each reports
// the slowest and the average frame. The first pass is not measured: it
// makes the effects' art and text, which the game does while its loader
// shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Fonts.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/EffectPrefabs.h"
#include "presentation/milestones/MeteorGroup.h"
#include "presentation/milestones/MeteorGroup3.h"
#include "presentation/milestones/MilestonePrefabs.h"
#include "presentation/milestones/MoonGroup.h"
#include "presentation/milestones/SkeletonGraphicExt.h"
#include "presentation/effects/SpecialPrefabs.h"
#include "profile/GameStatus.h"
#include "tasks/MainThreadTask.h"

namespace gemglide {
namespace {

constexpr int kRows = 4;
constexpr int kFramesAfter = 300;  // the bursts' whole life

void RunFrame(HeadlessPlatform& platform) {
  MainThreadTask::RunFrameTasks();
  Time::Advance(Time::FrameSeconds);
  Assets::Pump();
  Scene::Update(Time::DeltaTime());
  Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
  Scene::Animate(Time::DeltaTime(), Time::UnscaledDeltaTime());
  Delay::Advance(Time::DeltaTime());
  Scene::LateUpdate(Time::DeltaTime());
  Renderer& renderer = platform.GetRenderer();
  renderer.BeginFrame();
  Scene::Draw(renderer);
  renderer.EndFrame();
}

// Runs one frame; adds its time to total and keeps the slowest.
void TimedFrame(HeadlessPlatform& platform, double& slowest, double& total) {
  const auto start = std::chrono::steady_clock::now();
  RunFrame(platform);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  slowest = std::max(slowest, ms);
  total += ms;
}

// Runs the warm-up pass, then the measured ones, and reports their frames.
template <typename Pass>
void Report(benchmark::State& state, int framesPerPass, Pass pass) {
  double warmUp = 0.0;
  pass(warmUp);
  double slowest = 0.0, total = 0.0;
  int frames = 0;
  for (auto _ : state) {
    slowest = std::max(slowest, pass(total));
    frames += framesPerPass;
  }
  state.counters["average_frame_ms"] = total / frames;
  state.counters["slowest_frame_ms"] = slowest;
}

void BM_DrawBusyClearingPass(benchmark::State& state) {
  Constant::ResetToDefaults();
  Constant::SceneVersion = "3";
  Constant::GameStatusData = std::make_shared<GameStatus>();
  ProceduralArt::RegisterAll();
  EffectPrefabs::RegisterAll();
  HeadlessPlatform platform(1080, 1920);
  auto screen = Node::Create("GamePlayDialog");
  Scene::Root().AddChild(screen);
  Node& board = screen->AddChild("blockGroup");
  auto& effects = screen->AddComponent<EffectController>();
  effects.ShowDeadWarning();
  // Rows of two-cell blocks cleared in one pass, then every frame of the
  // bursts' life; returns the slowest frame and adds each frame to total.
  auto clearingPass = [&](double& total) {
    std::vector<std::shared_ptr<Node>> items;
    for (int pos = 0; pos < kRows * Constant::Lie; pos += 2) {
      auto node = BlockItem::MakeTemplate();
      board.AddChild(node);
      const Vec3 at = Blocks::GetLocalPosByPosIndex(pos);
      node->position = {at.x, at.y};
      node->GetComponent<BlockItem>()->UpdateUi(MakeRecord(2, 1 + pos % 5, pos), nullptr, nullptr, nullptr);
      effects.ShowClearBlockEff(node->GetComponent<BlockItem>(), true);
      items.push_back(node);
    }
    for (auto& node : items) node->Detach();
    effects.ShowScoreEff(12800, 0);
    effects.ShowComboEff(12);
    double slowest = 0.0;
    for (int frame = 0; frame < kFramesAfter; ++frame) TimedFrame(platform, slowest, total);
    return slowest;
  };
  Report(state, kFramesAfter, clearingPass);
  screen->Destroy();
  screen.reset();
  Tweens::ResetState();
  Delay::ResetState();
  Scene::ResetState();
  Assets::ResetState();
  Fonts::ResetState();
}
BENCHMARK(BM_DrawBusyClearingPass)->Unit(benchmark::kMillisecond);

constexpr int kGoldFramesAfter = 480;  // the strikes, the bursts and their whole life

void BM_DrawGoldColourClearOverTheBoard(benchmark::State& state) {
  Constant::ResetToDefaults();
  Constant::SceneVersion = "3";
  Constant::LevelUpEffVersion = "3";
  Constant::ScreenWidth = 1080;
  Constant::ScreenHeight = 1920;
  Constant::GameStatusData = std::make_shared<GameStatus>();
  ProceduralArt::RegisterAll();
  EffectPrefabs::RegisterAll();
  SpecialPrefabs::RegisterAll();
  MilestonePrefabs::RegisterAll();
  MainThreadTask::Initialize();
  SkeletonGraphicExt::SetWaitForWorker(true);
  HeadlessPlatform platform(1080, 1920);
  auto root = Node::Create("GameScene");
  Scene::Root().AddChild(root);
  // The sky: the moon and both kinds of shooting star.
  Node& sky = root->AddChild("bgGroup");
  Node& moon = sky.AddChild("moon");
  moon.size = {120, 120};
  moon.position = {432, 700};
  moon.AddComponent<Image>(MilestonePrefabs::MakeMoons().front());
  sky.AddComponent<MoonGroup>().moon = &moon;
  const auto meteorSprite = MilestonePrefabs::MakeMeteorSprite();
  Node& single = sky.AddChild("meteorGroup3");
  Node& star = single.AddChild("meteorEff");
  star.size = {180, 24};
  star.AddComponent<Image>(meteorSprite);
  single.AddComponent<MeteorGroup3>().meteorEff = &star;
  Node& group = sky.AddChild("meteorGroup");
  group.size = {600, 400};
  group.position = {-700, 900};
  Node& meteor = group.AddChild("meteor");
  meteor.size = {180, 24};
  meteor.AddComponent<Image>(meteorSprite);
  group.AddComponent<MeteorGroup>().meteorPrefab = meteor.shared_from_this();
  // The play screen with the mascot's slot.
  Node& screen = root->AddChild("GamePlayDialog");
  Node& board = screen.AddChild("blockGroup");
  Node& top = screen.AddChild("topUI");
  top.position = {0, 820};
  Node& slot = top.AddChild("levelGroup").AddChild("manBg");
  slot.position = {-432, 20};
  auto& effects = screen.AddComponent<EffectController>();
  std::array<BlockItem*, kBoardCells> items{};
  effects.itemSource = [&items](int pos) { return pos >= 0 && pos < kBoardCells ? items[static_cast<std::size_t>(pos)] : nullptr; };
  effects.LoadResAsync_manRes();
  effects.LoadResAsync_effGold(nullptr);
  for (int frame = 0; frame < 10; ++frame) RunFrame(platform);  // the mascot and the gold pictures arrive
  // A full board of two-cell blocks; one gold block strikes all the others.
  const auto goldClear = [&](double& total) {
    std::vector<std::shared_ptr<Node>> nodes;
    std::vector<int> struck;
    const int goldAt = 4 * Constant::Lie + 2;
    for (int pos = 0; pos < kBoardCells; pos += 2) {
      auto node = BlockItem::MakeTemplate();
      board.AddChild(node);
      const Vec3 at = Blocks::GetLocalPosByPosIndex(pos);
      node->position = {at.x, at.y};
      auto* item = node->GetComponent<BlockItem>();
      item->UpdateUi(MakeRecord(2, 1 + pos % 5, pos, pos == goldAt ? static_cast<int>(BlockSpecial::Gold) : 0), nullptr, nullptr,
                     nullptr);
      items[static_cast<std::size_t>(pos)] = item;
      if (pos == goldAt) {
        effects.AddSpecialEff(item, static_cast<int>(BlockSpecial::Gold), true);
      } else {
        struck.push_back(pos);
      }
      nodes.push_back(node);
    }
    for (int frame = 0; frame < 2; ++frame) RunFrame(platform);
    effects.ShowLevelUpEff(12);
    effects.ShowClearSpecialEffGold(goldAt, struck);
    double slowest = 0.0;
    const int strikeFrames = static_cast<int>((Constant::SpecialGoldClearTime + Constant::ClearWaitTime + 0.5f +
                                               Constant::SpecialGoldClearIntervalTime * static_cast<float>(struck.size())) *
                                              60.0f);
    for (int frame = 0; frame < kGoldFramesAfter; ++frame) {
      if (frame == strikeFrames) {
        // The scoring stage: every struck block bursts and goes.
        for (int pos : struck) effects.ShowClearBlockEff(items[static_cast<std::size_t>(pos)], true);
        effects.RemoveClearSpecialEffGoldFaDianEff();
        for (int pos : struck) items[static_cast<std::size_t>(pos)]->GetNode().Detach();
        effects.ShowScoreEff(15600, 0);
        effects.ShowComboEff(3);
      }
      TimedFrame(platform, slowest, total);
    }
    for (auto& node : nodes) {
      effects.RemoveSpecialEff(node->GetComponent<BlockItem>());
      node->Detach();
    }
    items.fill(nullptr);
    return slowest;
  };
  Report(state, kGoldFramesAfter, goldClear);
  root->Destroy();
  root.reset();
  SkeletonGraphicExt::SetWaitForWorker(false);
  Tweens::ResetState();
  Delay::ResetState();
  Scene::ResetState();
  Assets::ResetState();
  Fonts::ResetState();
  MainThreadTask::ResetState();
}
BENCHMARK(BM_DrawGoldColourClearOverTheBoard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gemglide
