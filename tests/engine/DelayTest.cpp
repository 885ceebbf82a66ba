#include "engine/Delay.h"

#include "EngineFixture.h"
#include "engine/Node.h"

namespace gemglide {
namespace {

using DelayTest = EngineFixture;

TEST_F(DelayTest, RunsOnceOnTheFrameItFallsDueInGameTime) {
  struct Case {
    float seconds;
    int dueFrame;
  };
  for (const Case c : {Case{0.0f, 1}, Case{0.17f, 11}, Case{0.25f, 15}, Case{0.5f, 30}, Case{1.0f, 60}}) {
    Reset();
    int runs = 0, ranAt = -1;
    Delay::Run([&] { ++runs; ranAt = static_cast<int>(Time::FrameCount()); }, c.seconds);
    Frames(c.dueFrame + 30);
    EXPECT_EQ(runs, 1) << c.seconds;
    EXPECT_EQ(ranAt, c.dueFrame) << c.seconds;
  }
}

// A call made in a frame's update phase (a drag released, a turn begun)
// waits its whole time from then on: 0.17 s then 0.25 s is 11 + 15 frames,
// never the 25 frames (0.4167 s) of counting the frame it was made in.
TEST_F(DelayTest, ACallMadeInTheUpdatePhaseNeverRunsEarly) {
  std::vector<long> frames;
  const auto frame = [] { return static_cast<long>(Time::FrameCount()); };
  Frames(3);
  Time::Advance(Time::FrameSeconds);  // frame 4 begins; its update schedules the pass
  const long start = frame();
  Delay::Run([&] {
    frames.push_back(frame());
    Delay::Run([&] { frames.push_back(frame()); }, 0.25f);
  }, 0.17f);
  Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
  Delay::Advance(Time::DeltaTime());
  Frames(40);
  EXPECT_EQ(frames, (std::vector<long>{start + 11, start + 26}));
  // And the time that passed is never less than the wait.
  EXPECT_GE((frames[1] - start) * Time::FrameSeconds, 0.42 - 1e-9);
}

TEST_F(DelayTest, FollowsTheTimeScale) {
  bool ran = false;
  Delay::Run([&] { ran = true; }, 0.5f);
  Time::SetTimeScale(0.5f);
  Frames(45);
  EXPECT_FALSE(ran);
  Frames(15);
  EXPECT_TRUE(ran);
}

TEST_F(DelayTest, ChainedCallsStartCountingInTheNextFrame) {
  std::vector<long> frames;
  Delay::Run([&] {
    frames.push_back(static_cast<long>(Time::FrameCount()));
    Delay::Run([&] { frames.push_back(static_cast<long>(Time::FrameCount())); }, 0.0f);
  }, 0.1f);
  Frames(20);
  EXPECT_EQ(frames, (std::vector<long>{6, 7}));
}

TEST_F(DelayTest, CancelledOrOrphanedCallsNeverRun) {
  auto owner = Node::Create("owner");
  int runs = 0;
  auto cancelled = Delay::Run([&] { ++runs; }, 0.1f);
  Delay::Run([&] { ++runs; }, 0.1f, owner.get());
  cancelled->Cancel();
  owner->Destroy();
  Frames(30);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Delay::PendingCount(), 0);
}

}  // namespace
}  // namespace gemglide
