// The window's loop rests when nothing needs a frame, on a fake clock: what
// it waits for, what it draws, and that game time keeps its meaning.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <thread>

#include "EngineFixture.h"
#include "engine/DecorativeLoops.h"
#include "engine/DecorativeMotion.h"
#include "engine/FrameLoop.h"
#include "engine/FrameRequests.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace gemglide {
namespace {

// Draws and rests like the window, but a wait moves the fake clock instead of
// sleeping, and ends at the next scheduled event. Every frame takes 1/60 s.
class FakeClockPlatform : public Platform {
 public:
  FakeClockPlatform()
      : _surface(SDL_CreateRGBSurfaceWithFormat(0, 54, 96, 32, SDL_PIXELFORMAT_RGBA32)),
        _sdlRenderer(SDL_CreateSoftwareRenderer(_surface)),
        _renderer(_sdlRenderer) {}
  ~FakeClockPlatform() override {
    Sprite::ForgetRenderer(_sdlRenderer);
    SDL_DestroyRenderer(_sdlRenderer);
    SDL_FreeSurface(_surface);
  }
  bool IsHeadless() const override { return false; }
  void PollEvents(PlatformEvents& out) override {
    out.insert(out.end(), _queued.begin(), _queued.end());
    _queued.clear();
  }
  Renderer& GetRenderer() override { return _renderer; }
  ScreenInfo Screen() const override { return {54, 96}; }
  bool RestsWhenIdle() const override { return true; }
  double FrameDuration() override {
    const double d = now - _last;
    _last = now;
    return d;
  }
  void Present(bool drawn) override {
    if (drawn) ++presented;
  }
  void Pace() override { now += Time::FrameSeconds; }
  double WaitForEvents(double seconds) override {
    waits.push_back(seconds);
    double until = seconds < 0.0 ? std::numeric_limits<double>::infinity() : now + seconds;
    if (!_scheduled.empty() && _scheduled.front().first <= until) {
      until = std::max(now, _scheduled.front().first);
      _queued.push_back(_scheduled.front().second);
      _scheduled.pop_front();
    }
    if (std::isinf(until)) return 0.0;  // it would wait for good; the test looks at waits
    const double waited = until - now;
    now = until;
    return waited;
  }
  void Wake() override { ++woken; }

  // Delivered when the clock reaches at (in time order).
  void Schedule(double at, PlatformEvent event) { _scheduled.emplace_back(at, event); }

  double now = 0.0;
  int presented = 0;
  int woken = 0;
  std::vector<double> waits;

 private:
  SDL_Surface* _surface;
  SDL_Renderer* _sdlRenderer;
  Renderer _renderer;
  double _last = 0.0;
  PlatformEvents _queued;
  std::deque<std::pair<double, PlatformEvent>> _scheduled;
};

PlatformEvent Click() { return {PlatformEventKind::Mouse, {}, MouseEvent{0, true, false, {1, 1}}}; }

class RestingLoopTest : public EngineFixture {
 public:
  void SetUp() override {
    EngineFixture::SetUp();
    loopHolder = std::make_unique<FrameLoop>(platform);  // after the reset: it installs the waker
  }
  void TearDown() override {
    loopHolder.reset();
    EngineFixture::TearDown();
  }
  // Runs frames until the loop asks to wait for good (or maxFrames ran).
  int RunUntilRestingForGood(int maxFrames = 10000) {
    for (int frames = 1; frames <= maxFrames; ++frames) {
      loop().RunFrame();
      if (!platform.waits.empty() && platform.waits.back() < 0.0) return frames;
    }
    return -1;
  }
  Node& Box() {
    Node& box = Scene::Root().AddChild("box");
    box.size = {200, 200};
    box.AddComponent<Image>(nullptr, Color{1, 0, 0, 1});
    return box;
  }

  FakeClockPlatform platform;
  std::unique_ptr<FrameLoop> loopHolder;
  FrameLoop& loop() { return *loopHolder; }
};

TEST_F(RestingLoopTest, RestsUntilTheNextDelayedCallAndRunsItOnTime) {
  double firedAt = -1.0;
  std::int64_t firedFrame = 0;
  Delay::Run([&] {
    firedAt = Time::GameTime();
    firedFrame = Time::FrameCount();
  }, 5.0f);
  int mostIdleFrames = 0;
  loop().Hooks().presented = [&](std::int64_t) { mostIdleFrames = std::max(mostIdleFrames, Time::IdleFrames()); };
  // Frame 1 draws the first picture, frame 2 finds nothing changed and rests
  // the whole wait in one go; the call runs in the frame after it.
  const int frames = RunUntilRestingForGood();
  EXPECT_LE(frames, 4);
  ASSERT_GT(firedAt, 0.0);
  EXPECT_GE(firedAt, 5.0 - 1e-5);
  EXPECT_LT(firedAt, 5.0 + 2 * Time::FrameSeconds);
  EXPECT_LE(firedFrame, 4);
  EXPECT_GT(mostIdleFrames, 4 * Time::TargetFrameRate);  // the rested frames, for per-frame counters
  EXPECT_EQ(platform.presented, 1);  // nothing on screen changed after the first frame
}

TEST_F(RestingLoopTest, DrawsWhileATweenMovesAndRestsWhenThePictureStands) {
  Node& box = Box();
  Tweens::MoveX(box, 300.0f, 0.5f);
  const int frames = RunUntilRestingForGood();
  EXPECT_FLOAT_EQ(box.position.x, 300.0f);
  // Half a second of frames, each drawn, and no wait until the tween ended.
  EXPECT_NEAR(frames, 32, 2);
  EXPECT_NEAR(platform.presented, 31, 2);
  EXPECT_EQ(platform.waits.size(), 1u);
  // A frame that only runs a delayed call changes nothing: it is not drawn.
  const int before = platform.presented;
  Delay::Run([] {}, 1.0f);
  RunUntilRestingForGood();
  EXPECT_EQ(platform.presented, before);
}

TEST_F(RestingLoopTest, InputEndsTheRestAndWhatItStartsDoesNotJump) {
  Node& box = Box();
  platform.Schedule(20.0, Click());
  loop().Hooks().mouse = [&](const MouseEvent&) { Tweens::MoveX(box, 600.0f, 1.0f)->SetEase(Ease::Linear); };
  RunUntilRestingForGood(3);  // the loop rests, the click wakes it
  loop().RunFrame();            // the click's frame: the move starts
  EXPECT_GE(platform.now, 20.0);
  EXPECT_GT(Time::DeltaTime(), 19.0f);  // game time counted the rest ...
  // ... but the move went one frame's step, not twenty seconds' worth.
  EXPECT_NEAR(box.position.x, 600.0f * Time::FrameSeconds, 1.0f);
}

TEST_F(RestingLoopTest, PerFrameRequestsWakeTheLoop) {
  // A routine that counts frames towards a moment asks for a frame then;
  // work from another thread wakes the loop through the platform.
  struct CountDown : ComponentOf<CountDown> {
    double left = 3.0;
    int shownAt = -1;
    void Update(float) override {
      left -= (1 + Time::IdleFrames()) * Time::FrameSeconds;
      if (left > 0.0) FrameRequests::After(left);
      else if (shownAt < 0) shownAt = static_cast<int>(std::lround(Time::UnscaledTime() * 60));
    }
  };
  auto& countDown = Scene::Root().AddChild("countDown").AddComponent<CountDown>();
  RunUntilRestingForGood();
  EXPECT_NEAR(countDown.shownAt, 180, 2);

  // Woken during a frame (work handed over from a thread): no rest after it.
  struct Waker : ComponentOf<Waker> {
    void Update(float) override { std::thread([] { FrameRequests::Wake(); }).join(); }
  };
  Node& waker = Scene::Root().AddChild("waker");
  waker.AddComponent<Waker>();
  const std::size_t waits = platform.waits.size();
  loop().RunFrame();
  EXPECT_EQ(platform.woken, 1);
  EXPECT_EQ(platform.waits.size(), waits);
  waker.Destroy();
  loop().RunFrame();
  EXPECT_EQ(platform.waits.size(), waits + 1);
}

// Runs a decorative loop read by position until it rests a minute after the
// start, and checks that a click at 100 s resumes it where it stood.
void ExpectRestsAfterAMinuteAndResumes(RestingLoopTest& test, const std::function<float()>& position) {
  test.platform.Schedule(100.0, Click());
  const int frames = test.RunUntilRestingForGood();  // it plays for a minute, then rests
  EXPECT_NEAR(frames, 60 * Time::TargetFrameRate, 3);
  EXPECT_TRUE(DecorativeLoops::Paused());
  EXPECT_TRUE(DecorativeMotion::IsPaused());
  const float stood = position();
  test.loop().RunFrame();  // the click at 100 s ends the rest
  EXPECT_GE(test.platform.now, 100.0);
  test.loop().RunFrame();
  EXPECT_FALSE(DecorativeLoops::Paused());
  EXPECT_FALSE(DecorativeMotion::IsPaused());
  EXPECT_NEAR(position(), stood, 2.5f / 0.7f * Time::FrameSeconds);
}

TEST_F(RestingLoopTest, RegisteredDecorativeTweensPauseAfterAMinuteWithoutInputAndResumeWhereTheyStood) {
  float value = 0.0f;
  auto pulse = Tweens::Value(0.0f, 1.0f, 0.7f, [&](float v) { value = v; });
  pulse->SetLoops(Tween::Endless, LoopType::Yoyo).SetUnscaled().SetEase(Ease::Linear);
  DecorativeLoops::Register(pulse);
  ExpectRestsAfterAMinuteAndResumes(*this, [&] { return value; });
}

// A loop on its own clock, as the sky's are: it advances by what
// DecorativeMotion lets through, and keeps the window drawing while it plays.
class SteppedLoop : public ComponentOf<SteppedLoop> {
 public:
  float time = 0.0f;
  void Animate(float deltaTime, float) override { time += DecorativeMotion::Step(deltaTime); }
};

TEST_F(RestingLoopTest, LoopsSteppedByDecorativeMotionPauseAfterAMinuteWithoutInputAndResumeWhereTheyStood) {
  const auto& loop = Box().AddComponent<SteppedLoop>();
  ExpectRestsAfterAMinuteAndResumes(*this, [&] { return loop.time; });
}

TEST_F(RestingLoopTest, ReduceMotionKeepsDecorativeLoopsStill) {
  DecorativeLoops::SetReduceMotion(true);
  Node& box = Box();
  auto nudge = Tweens::MoveX(box, 50.0f, 0.3f);
  nudge->SetLoops(Tween::Endless, LoopType::Yoyo);
  DecorativeLoops::Register(nudge);
  const auto& sky = box.AddComponent<SteppedLoop>();
  platform.Schedule(1.0, Click());
  RunUntilRestingForGood(10);
  EXPECT_FLOAT_EQ(box.position.x, 0.0f);
  EXPECT_EQ(sky.time, 0.0f);
  EXPECT_EQ(platform.presented, 1);
  DecorativeLoops::SetReduceMotion(false);
  loop().RunFrame();
  loop().RunFrame();
  EXPECT_GT(box.position.x, 0.0f);
  EXPECT_GT(sky.time, 0.0f);
}

}  // namespace
}  // namespace gemglide
