// Costs of the engine's per-frame work on the headless back end: a frame of
// the game scene (update, advance, draw with the software renderer), and
// advancing many tweens and delayed calls.
#include <benchmark/benchmark.h>

#include "data/Tools.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/FrameLoop.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Scene.h"
#include "engine/Tweens.h"
#include "shell/Scenes.h"

namespace gemglide {
namespace {

void BM_HeadlessFrameOfTheGameScene(benchmark::State& state) {
  Assets::ResetState();
  ProceduralArt::RegisterAll();
  Assets::SetTextSource(std::make_shared<FileTextAssetLoader>(GEMGLIDE_BENCH_ASSETS));
  Tools::SetAssetLoader(std::make_shared<EngineTextAssetLoader>());
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  GameSceneSettings settings;
  settings.loadTime = 0.0f;
  Scene::Load(Scenes::BuildLoader(settings));
  const bool draw = state.range(0) != 0;
  loop.Hooks().drawThisFrame = [draw] { return draw; };
  loop.Run(30);  // through the loader into the game scene
  for (auto _ : state) loop.RunFrame();
  Scene::ResetState();
  Tools::SetAssetLoader(nullptr);
}
// Argument 1: the frame is drawn (a screenshot frame); 0: the usual headless frame.
BENCHMARK(BM_HeadlessFrameOfTheGameScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AdvanceTweensAndDelays(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::shared_ptr<Node>> nodes;
  for (int i = 0; i < count; ++i) {
    nodes.push_back(Node::Create("n"));
    Tweens::MoveX(*nodes.back(), 100.0f, 1.0f)->SetLoops(Tween::Endless, LoopType::Yoyo);
    Delay::Run([] {}, 1e9f);
  }
  for (auto _ : state) {
    Tweens::Advance(1.0f / 60, 1.0f / 60);
    Delay::Advance(1.0f / 60);
  }
  Tweens::ResetState();
  Delay::ResetState();
}
BENCHMARK(BM_AdvanceTweensAndDelays)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gemglide
