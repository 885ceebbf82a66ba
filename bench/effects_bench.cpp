// The cost of drawing a busy clearing pass: four full rows burst at once with
// the score pop-up, the combo banner and the danger frame, drawn by the
// software renderer at the full 1080 x 1920 canvas for every frame of the
// five seconds the bursts live. Reports the slowest and the average frame.
// The first pass is not measured: it makes the effects' art and text, which
// the game does while its loader shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Fonts.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/EffectPrefabs.h"
#include "profile/GameStatus.h"

namespace gemglide {
namespace {

constexpr int kRows = 4;
constexpr int kFramesAfter = 300;  // the bursts' whole life

void RunFrame(HeadlessPlatform& platform) {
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
  renderer.EndFrame(true);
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
    for (int frame = 0; frame < kFramesAfter; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      RunFrame(platform);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      slowest = std::max(slowest, ms);
      total += ms;
    }
    return slowest;
  };
  double warmUp = 0.0;
  clearingPass(warmUp);
  double slowest = 0.0, total = 0.0;
  int frames = 0;
  for (auto _ : state) {
    slowest = std::max(slowest, clearingPass(total));
    frames += kFramesAfter;
  }
  state.counters["average_frame_ms"] = total / frames;
  state.counters["slowest_frame_ms"] = slowest;
  screen->Destroy();
  screen.reset();
  Tweens::ResetState();
  Delay::ResetState();
  Scene::ResetState();
  Assets::ResetState();
  Fonts::ResetState();
}
BENCHMARK(BM_DrawBusyClearingPass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gemglide
