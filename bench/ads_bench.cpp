// What the house ad network costs a frame.
//
// BM_IdleFrame runs frames of the game loop over a board of blocks,
// alternately with the house network and its overlay in the scene but
// showing nothing (its per-frame tick and the event hand-off included) and
// without them, so that a busy machine slows both alike; it reports both
// averages, which should not differ measurably. Drawing is left out: frames
// are measured where players see them, in the window (bench/window_frames.sh,
// whose scenes include a rewarded card with the banner).
#include <benchmark/benchmark.h>

#include <chrono>

#include "ads/HouseAdNetwork.h"
#include "ads/HouseAdOverlay.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Fonts.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "tasks/MainThreadTask.h"

namespace gemglide {
namespace {

constexpr int kFrames = 60;
constexpr int kColumns = 8, kRows = 10;
constexpr float kCell = 116.0f;
constexpr int kColors = 5;

// A board of blocks, a row of two-cell blocks on every row.
void BuildBoard() {
  Node& board = Scene::Root().AddChild("board");
  board.size = {kColumns * kCell, kRows * kCell};
  board.AddComponent<Image>(Assets::Get<Sprite>("Art/BoardFrame")).raycastTarget = false;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; col += 2) {
      Node& block = board.AddChild("block");
      block.position = {(col + 1 - kColumns / 2.0f) * kCell, (row + 0.5f - kRows / 2.0f) * kCell};
      block.size = {2 * kCell, kCell};
      block.AddComponent<Image>(Assets::Get<Sprite>(ProceduralArt::BlockKey(1 + (row + col) % kColors, 2)))
          .raycastTarget = false;
    }
  }
}

struct AdvertScene {
  std::shared_ptr<HouseAdNetwork> network;
  std::shared_ptr<Node> overlayNode;
  bool advertsPresent = true;

  explicit AdvertScene(bool withBoard) {
    MainThreadTask::Initialize();
    ProceduralArt::RegisterAll();
    if (withBoard) BuildBoard();
    network = std::make_shared<HouseAdNetwork>(HouseAdNetwork::Settings{}, FaultPlan{}, [] { return Time::GameTime(); });
    std::string why;
    network->Initialize("0123abcde", AdUnits(), why);
    overlayNode = Node::Create(HouseAdOverlay::kNodeName);
    overlayNode->AddComponent<HouseAdOverlay>(network, true);
    Scene::Persistent().AddChild(overlayNode);
  }
  ~AdvertScene() {
    Scene::ResetState();
    overlayNode.reset();
    network.reset();
    Tweens::ResetState();
    Delay::ResetState();
    Assets::ResetState();
    Fonts::ResetState();
    MainThreadTask::ResetState();
  }
  // Puts the overlay in the scene or takes it out (with the network's part
  // of the frame).
  void SetAdvertsPresent(bool present) {
    if (present == advertsPresent) return;
    advertsPresent = present;
    if (present) {
      Scene::Persistent().AddChild(overlayNode);
    } else {
      overlayNode->Detach();
    }
  }
  // One frame of the game loop, not drawn; its time in milliseconds.
  double Frame() {
    const auto start = std::chrono::steady_clock::now();
    Time::Advance(Time::FrameSeconds);
    if (advertsPresent) network->WaitForEvents();
    MainThreadTask::RunFrameTasks();
    Scene::Update(Time::DeltaTime());
    Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
    Scene::Animate(Time::DeltaTime(), Time::UnscaledDeltaTime());
    Delay::Advance(Time::DeltaTime());
    Scene::LateUpdate(Time::DeltaTime());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

void BM_IdleFrame(benchmark::State& state) {
  AdvertScene scene(true);
  scene.Frame();  // starts the overlay
  double with = 0.0, without = 0.0;
  int frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      scene.SetAdvertsPresent(true);
      with += scene.Frame();
      scene.SetAdvertsPresent(false);
      without += scene.Frame();
    }
    frames += kFrames;
  }
  state.counters["with_adverts_ms"] = with / frames;
  state.counters["without_adverts_ms"] = without / frames;
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gemglide
