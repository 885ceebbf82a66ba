/*
 * Events injected into a headless platform go through the frame loop to its hooks and to
 * components in the scene, which write what they saw into vectors owned by the test. Comparing
 * those vectors checks the order of the phases as well as their number. Other tests count frames
 * to pin down game time, quitting and stepwise scene loading, and the last one reads a drawn frame
 * back from an image file. A loop needs its platform to outlive it, so the platform is declared
 * first.
 */
#include "engine/FrameLoop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "EngineFixture.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SceneLoader.h"

namespace gemglide {
namespace {

using FrameLoopTest = EngineFixture;

// The log belongs to the test and is used without a null check, so it must be set before the first
// frame runs.
struct PhaseRecorder : ComponentOf<PhaseRecorder> {
  std::vector<std::string>* log = nullptr;
  void Update(float) override { log->push_back("update"); }
  void Animate(float, float) override { log->push_back("animate"); }
  void LateUpdate(float) override { log->push_back("late"); }
};

TEST_F(FrameLoopTest, EachFrameRunsThePhasesInOrder) {
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  std::vector<std::string> log;
  Scene::Root().AddChild("recorder").AddComponent<PhaseRecorder>().log = &log;
  auto& hooks = loop.Hooks();
  hooks.firstSceneLoaded = [&] { log.push_back("first scene"); };
  hooks.touch = [&](const TouchEvent& t) { log.push_back("touch " + std::to_string(t.fingerId)); };
  hooks.mouse = [&](const MouseEvent& m) { log.push_back("mouse " + std::to_string(m.button)); };
  hooks.drainTasks = [&] { log.push_back("tasks"); };
  hooks.drainLateTasks = [&] { log.push_back("late tasks"); };
  // Rounded to a whole number so that the text compares exactly: 1/60 s times 600 gives "audio
  // 10".
  hooks.audio = [&](double seconds) { log.push_back("audio " + std::to_string(std::lround(seconds * 600))); };
  hooks.drawn = [&](Renderer&) { log.push_back("drawn"); };
  hooks.presented = [&](std::int64_t frame) { log.push_back("presented " + std::to_string(frame)); };
  Delay::Run([&] { log.push_back("delay"); }, 0.0f);
  // No text is set up under this name, but a failed load completes as well, so it still marks
  // where assets are delivered.
  Assets::LoadTextAsync("none", [&](const TextAssetResult&) { log.push_back("asset"); });
  // An event carries both a touch and a mouse part; the kind tells which one counts, and the other
  // is left empty.
  platform.Inject({PlatformEventKind::Touch, TouchEvent{3, TouchPhase::Down, {10, 10}}, {}});
  platform.Inject({PlatformEventKind::Mouse, {}, MouseEvent{1, true, false, {4, 4}}});

  EXPECT_TRUE(loop.RunFrame());
  EXPECT_EQ(log, (std::vector<std::string>{"first scene", "touch 3", "mouse 1", "asset", "tasks", "update", "animate", "delay", "late",
                                           "late tasks", "audio 10", "drawn", "presented 1"}));
  log.clear();
  loop.RunFrame();
  // Input, the asset and the delayed call were all used up by the first frame, so the tasks now
  // come first.
  EXPECT_EQ(log.front(), "tasks");  // the set-up hook runs once
}

TEST_F(FrameLoopTest, HeadlessFramesAreExactlyOneSixtiethOfGameTime) {
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  EXPECT_EQ(loop.Run(120), 120);
  EXPECT_NEAR(Time::GameTime(), 2.0, 1e-9);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60.0f);
  EXPECT_EQ(Time::FrameCount(), 120);
}

struct PauseRecorder : ComponentOf<PauseRecorder> {
  std::vector<bool>* log = nullptr;
  void OnApplicationPause(bool paused) override { log->push_back(paused); }
};

TEST_F(FrameLoopTest, QuitEndsTheLoopAfterThatFrameAndRunsTheQuitHookOnce) {
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  int quitting = 0;
  std::vector<bool> lifecycle;
  std::vector<bool> pauses;
  Scene::Root().AddChild("listener").AddComponent<PauseRecorder>().log = &pauses;
  // It writes to the same vector as the active listener, so a pause that reached inactive nodes
  // would leave four entries instead of two.
  Node& hidden = Scene::Root().AddChild("hidden");
  hidden.AddComponent<PauseRecorder>().log = &pauses;
  hidden.SetActive(false);
  loop.Hooks().quitting = [&] { ++quitting; };
  loop.Hooks().lifecycle = [&](bool background) { lifecycle.push_back(background); };
  // The wait of 0.1 s ends in frame 6, after that frame has read its input, so the three events
  // are handled in frame 7. That frame is finished before the loop stops, which makes Run return
  // 7.
  Delay::Run([&] {
    platform.Inject({PlatformEventKind::Background, {}, {}});
    platform.Inject({PlatformEventKind::Foreground, {}, {}});
    platform.Inject({PlatformEventKind::Quit, {}, {}});
  }, 0.1f);
  EXPECT_EQ(loop.Run(1000), 7);
  EXPECT_EQ(quitting, 1);
  EXPECT_EQ(lifecycle, (std::vector<bool>{true, false}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  loop.Run(5);
  EXPECT_EQ(quitting, 1);
}

TEST_F(FrameLoopTest, ClocksClampLongFramesAndScaleGameTime) {
  Time::Advance(5.0);  // a stall: game time moves at most the clamp
  EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::DefaultMaximumDeltaTime);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 5.0f);
  Time::SetTimeScale(0.5f);
  // Half speed turns 0.1 s into 0.05 s of game time. Unscaled time is neither clamped nor scaled,
  // so it adds up to 5.0 + 0.1 = 5.1.
  Time::Advance(0.1);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
  EXPECT_NEAR(Time::UnscaledTime(), 5.1, 1e-9);
}

TEST_F(FrameLoopTest, SceneLoadHoldsActivationUntilAllowed) {
  HeadlessPlatform platform;
  FrameLoop loop(platform);
  int steps = 0;
  int waits = 0;
  // A step returns true when it is finished and is called again in a later frame while it returns
  // false. The second one is true on its third call alone, so a further call would show as waits
  // above 3.
  auto op = SceneLoader::LoadAsync({[&] { ++steps; return true; }, [&] { return ++waits == 3; }},
                                   [] { return Node::Create("GameScene"); });
  loop.Run(1);
  EXPECT_NEAR(op->Progress(), 0.45f, 1e-6);
  loop.Run(2);
  EXPECT_NEAR(op->Progress(), 0.45f, 1e-6);  // the second step is still waiting
  loop.Run(5);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(waits, 3);
  // With both steps done the progress stops at the ready mark, and the old root stays until
  // activation is allowed.
  EXPECT_FLOAT_EQ(op->Progress(), SceneLoadOperation::ReadyProgress);
  EXPECT_NE(Scene::Root().Name(), "GameScene");
  op->allowSceneActivation = true;
  loop.Run(1);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(Scene::Root().Name(), "GameScene");
}

TEST_F(FrameLoopTest, HeadlessScreenshotShowsTheScene) {
  HeadlessPlatform platform(108, 192);
  FrameLoop loop(platform);
  Node& box = Scene::Root().AddChild("box");
  box.size = {540, 960};
  // The canvas is 1080 by 1920 with its origin in the middle and y upwards, so the box spans x 0
  // to 540 and y 0 to 960. At a tenth of that size it fills pixels x 54 to 108 and y 0 to 96,
  // counted from the top.
  box.position = {270, 480};  // the top-right quarter of the canvas
  box.AddComponent<Image>(nullptr, Color{1, 0, 0, 1});
  const std::string path = ::testing::TempDir() + "/frame.png";
  // Saved from the drawn hook, when the frame's picture is complete but not yet presented.
  loop.Hooks().drawn = [&](Renderer& r) { EXPECT_TRUE(r.SaveScreenshot(path)); };
  loop.Run(1);

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  // The image loader picks its own pixel format; converting to four bytes a pixel is what lets the
  // lambda below read each one as a Uint32.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  auto pixel = [&](int x, int y) {
    Uint8 r, g, b, a;
    // The pitch is in bytes, so the row is found through a byte pointer before the cast, and x
    // then counts whole pixels.
    SDL_GetRGBA(reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch)[x], shot->format, &r, &g, &b, &a);
    return std::array<int, 3>{r, g, b};
  };
  EXPECT_EQ(pixel(80, 40), (std::array<int, 3>{255, 0, 0}));   // top right: the box
  EXPECT_NE(pixel(20, 150), (std::array<int, 3>{255, 0, 0}));  // bottom left: canvas
  SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace gemglide
