/*
 * Checks how the touch manager turns platform touches and mouse buttons into down, move, up, tap,
 * swipe and idle events, and how it answers hit tests and ray queries. Tests of events feed input
 * through the fixture's frames and then read its log, the finger records or the idle timer; the
 * others call the manager's static functions directly. The manager's state is shared by the whole
 * process, so the fixture resets it around each test, and the virtual clock advances only when a
 * frame is run. The last test needs no fixture and drives an InputEvent by itself.
 */
#include <gtest/gtest.h>

#include "TouchFixture.h"
#include "input/TouchCamera.h"

namespace gemglide::testing {
namespace {

using Log = std::vector<std::string>;

class TouchManagerTest : public TouchFixture {};

// Stroke puts 24 frames between Began and Ended for 0.4 s and 36 frames for 0.6 s. The rows place
// the time limit between those two and the distance limit between 40 and 60 scaled pixels, so the
// same 60 px is a swipe at factor 1 and a tap at factor 2/3.
TEST_F(TouchManagerTest, ShortTouchesAreTapsOrSwipesByScaledDistance) {
  struct Case {
    float dpi;
    float seconds;
    float pixels;
    bool tap;
    bool swipe;
  };
  const Case cases[] = {
      {200, 0.4f, 30, true, false},   // short and small
      {200, 0.4f, 60, false, true},   // short, moved past the threshold
      {200, 0.6f, 30, false, false},  // held too long for either
      {450, 0.4f, 60, true, false},   // dense screen: 60 px scale to 40
      {0, 0.4f, 60, false, true},     // unknown density: pixels as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dpi " << c.dpi << " hold " << c.seconds << " move " << c.pixels);
    // gtest has already run SetUp once for this test. Running it again for each row drops the
    // finger records, so a tap in one row cannot raise the tapCount of the next. The clock is not
    // set back.
    SetUp();
    TouchManager::SetScreenDpi(c.dpi);
    Stroke(3, {100, 100}, {100 + c.pixels, 100}, FramesFor(c.seconds));
    // Stroke's last frame is the one that sees the release, and the finger is still listed in it.
    // One more frame and this lookup would return null.
    const TouchFinger* finger = TouchManager::FindFinger(3);
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(finger->Up());
    EXPECT_EQ(finger->tap, c.tap);
    EXPECT_EQ(finger->swipe, c.swipe);
    EXPECT_EQ(finger->tapCount, c.tap ? 1 : 0);
    TearDown();
  }
}

// Density can only shrink a distance in these cases: 450 dpi gives 2/3, while 200 dpi stays at 1
// and does not enlarge it.
TEST_F(TouchManagerTest, ScalingFactorComesFromTheScreenDensity) {
  EXPECT_FLOAT_EQ(TouchManager::ScalingFactor(), 1.0f);  // no density reported
  TouchManager::SetScreenDpi(450);
  EXPECT_FLOAT_EQ(TouchManager::ScalingFactor(), 2.0f / 3.0f);
  TouchManager::SetScreenDpi(200);
  EXPECT_FLOAT_EQ(TouchManager::ScalingFactor(), 1.0f);
}

// From one Ended to the next Began there are 20 frames in the first pair, about 0.33 s, and the
// count goes to 2. Before the third stroke there are 44 frames, about 0.73 s, and the count starts
// again at 1. The 2 px between the first two taps do not break the series.
TEST_F(TouchManagerTest, QuickTapsWithTheSameFingerCountUp) {
  Stroke(1, {50, 50}, {50, 50}, 6);
  Frames(FramesFor(0.3f));
  Stroke(1, {52, 50}, {52, 50}, 6);
  EXPECT_EQ(TouchManager::FindFinger(1)->tapCount, 2);

  Frames(FramesFor(0.7f));
  Stroke(1, {52, 50}, {52, 50}, 6);
  EXPECT_EQ(TouchManager::FindFinger(1)->tapCount, 1);
}

TEST_F(TouchManagerTest, EventsFollowTheFingerThroughItsLife) {
  // The argument is built before Frame advances the clock, so a touch is stamped one frame earlier
  // than the time at which the loop handles it.
  Frame({{0, FingerPhase::Began, {10, 10}, now}});
  Frame({{0, FingerPhase::Moved, {10, 10}, now}});  // no movement: no move event
  Frame({{0, FingerPhase::Moved, {20, 10}, now}});
  Frame({{0, FingerPhase::Ended, {20, 10}, now}});
  // Ended raises nothing in its own frame; the up and the tap come together in the next one.
  EXPECT_EQ(log, (Log{"down0", "move0"}));
  Frame();
  EXPECT_EQ(log, (Log{"down0", "move0", "up0", "tap0"}));
  EXPECT_EQ(TouchManager::Fingers().size(), 1u);  // still listed in its release frame
  Frame();
  EXPECT_TRUE(TouchManager::Fingers().empty());
  ASSERT_EQ(TouchManager::InactiveFingers().size(), 1u);
  EXPECT_FLOAT_EQ(TouchManager::InactiveFingers()[0]->duration, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(TouchManager::InactiveFingers()[0]->duration, kFrame);  // time since release
}

// Down is raised in the frame that carries both events, and the release is held back to the next
// frame so that handlers see the two apart. A cancelled touch ends in the same way, tap included,
// and the 1 px between the two positions gives no move event.
TEST_F(TouchManagerTest, ATapBetweenTwoFramesIsNotLost) {
  for (const FingerPhase end : {FingerPhase::Ended, FingerPhase::Cancelled}) {
    SetUp();
    Frame({{4, FingerPhase::Began, {10, 10}, now}, {4, end, {11, 10}, now}});
    Frame();
    EXPECT_EQ(log, (Log{"down4", "up4", "tap4"}));
    TearDown();
  }
}

TEST_F(TouchManagerTest, ATapInAFrameWithoutTheLoopIsNotReportedLater) {
  // The loader screen is up: the platform reads a tap but nobody runs the loop.
  PlatformTouches::Push({4, FingerPhase::Began, {10, 10}, now});
  PlatformTouches::Push({4, FingerPhase::Ended, {10, 10}, now});
  PlatformTouches::MouseButton(0, true, {10, 10});
  PlatformTouches::MouseButton(0, false, {10, 10});
  // EndFrame without InputManagerLoop before it must drop the touch and the click, or the first of
  // the two frames below would raise a stale down.
  PlatformTouches::EndFrame();
  Frames(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(TouchManagerTest, FingersAreReusedByIdAndKeptInOrderOfFirstTouch) {
  Frame({{2, FingerPhase::Began, {10, 10}, now}, {5, FingerPhase::Began, {30, 10}, now}});
  ASSERT_EQ(TouchManager::Fingers().size(), 2u);
  EXPECT_EQ(TouchManager::Fingers()[0]->index, 2);
  EXPECT_EQ(TouchManager::Fingers()[1]->index, 5);
  // Kept to compare addresses later: a finger that returns with a known id must get its old record
  // back.
  const TouchFinger* first = TouchManager::FindFinger(2);
  Frame({{2, FingerPhase::Ended, {10, 10}, now}, {5, FingerPhase::Moved, {30, 10}, now}});
  // The first frame sees the release of finger 2, the second moves its record to the inactive
  // list.
  Frames(2);
  EXPECT_EQ(TouchManager::FindInactiveFingerIndex(2), 0);
  Frame({{2, FingerPhase::Began, {90, 90}, now}});
  EXPECT_EQ(TouchManager::FindFinger(2), first);  // the same record again
  EXPECT_EQ(first->startScreenPosition, (Vector2{90, 90}));
  EXPECT_EQ(TouchManager::FindInactiveFingerIndex(2), -1);
}

TEST_F(TouchManagerTest, TheMouseIsFingerZeroInsideTheScreenWhenNoTouches) {
  PlatformTouches::MouseButton(0, true, {100, 200});
  Frame();
  ASSERT_NE(TouchManager::FindFinger(0), nullptr);
  EXPECT_EQ(TouchManager::FindFinger(0)->screenPosition, (Vector2{100, 200}));

  PlatformTouches::MouseMoved({2000, 200});  // dragged out of the window: released
  Frame();
  EXPECT_TRUE(TouchManager::FindFinger(0)->Up());
  PlatformTouches::MouseButton(0, false, {2000, 200});

  // A touch screen finger wins over the mouse.
  PlatformTouches::MouseButton(1, true, {100, 200});
  // This frame has a held mouse button and a touch at once, and only the touch may produce a
  // finger.
  Frame({{7, FingerPhase::Began, {300, 300}, now}});
  EXPECT_EQ(TouchManager::FindFinger(0), nullptr);
  EXPECT_NE(TouchManager::FindFinger(7), nullptr);
}

// Both button events arrive inside one frame, so polling the button state at the end of the frame
// would show nothing pressed. The click still has to give a down, then an up and a tap one frame
// later.
TEST_F(TouchManagerTest, MouseClicksBetweenFramesAndHighButtons) {
  FrameWith([] {
    PlatformTouches::MouseButton(0, true, {100, 200});
    PlatformTouches::MouseButton(0, false, {100, 200});
  });
  Frame();
  EXPECT_EQ(log, (Log{"down0", "up0", "tap0"}));

  log.clear();
  // The limit is exclusive: the button whose number equals it is already ignored.
  PlatformTouches::MouseButton(TouchSettings::DefaultMaxMouseButton, true, {100, 200});
  Frames(2);
  EXPECT_TRUE(log.empty());  // beyond the polled buttons
}

TEST_F(TouchManagerTest, IdleFiresAfterTheTimeoutAndThenEveryTimeout) {
  // 300 frames make up the 5 s timeout; the extra one keeps the result independent of rounding in
  // the summed frame times.
  Frames(FramesFor(5.0f) + 1);
  EXPECT_EQ(log, (Log{"idle"}));
  Frames(FramesFor(5.0f) + 1);
  EXPECT_EQ(log, (Log{"idle", "idle"}));

  // Holding a finger keeps the timer from running out.
  log.clear();
  Frame({{1, FingerPhase::Began, {10, 10}, now}});
  // 360 frames outlast the timeout. Moved events at an unchanged position raise no move, yet they
  // count as input.
  for (int i = 0; i < FramesFor(6.0f); ++i) Frame({{1, FingerPhase::Moved, {10, 10}, now}});
  EXPECT_EQ(log, (Log{"down1"}));
}

TEST_F(TouchManagerTest, AHandlerCanKeepInputFromResettingTheIdleTimer) {
  TouchManager::OnTouchDown().Subscribe([](TouchFinger&) { TouchManager::DontUpdateIdleTimer(); });
  Frame({{1, FingerPhase::Began, {10, 10}, now}});
  // The clock started at 0, so an unchanged 0 shows that the press was left out. The request
  // covers one frame only: the handler is not called again in the next frame, and the held finger
  // then updates the time.
  EXPECT_EQ(TouchManager::LastInputTime(), 0.0);  // the press did not count
  Frame({{1, FingerPhase::Moved, {10, 10}, now}});
  EXPECT_DOUBLE_EQ(TouchManager::LastInputTime(), now);  // holding does
}

TEST_F(TouchManagerTest, IdleTimeoutHasAFloorOfOneSecond) {
  TouchManager::SetIdleTimeout(0.2f);
  EXPECT_FLOAT_EQ(TouchManager::IdleTimeout(), 1.0f);
  TouchManager::SetIdleTimeout(8.0f);
  EXPECT_FLOAT_EQ(TouchManager::IdleTimeout(), 8.0f);
}

// Disable and Enable are counted: two locks and one unlock leave the loop locked, and a touch made
// meanwhile leaves no finger behind. The 6 s spent locked exceed the timeout, so without a restart
// at the final Enable the idle event would fire at once.
TEST_F(TouchManagerTest, LockedLoopRaisesNothingAndUnlockRestartsTheIdleTimer) {
  TouchManager::Disable();
  TouchManager::Disable();
  TouchManager::Enable();
  Frame({{1, FingerPhase::Began, {10, 10}, now}});
  Frame({{1, FingerPhase::Ended, {10, 10}, now}});
  Frames(FramesFor(6.0f));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(TouchManager::Fingers().empty());

  TouchManager::Enable();
  EXPECT_EQ(TouchManager::LockCount(), 0);
  EXPECT_DOUBLE_EQ(TouchManager::LastInputTime(), now);
  Frames(FramesFor(4.0f));
  EXPECT_TRUE(log.empty());  // 4 s after the unlock: not idle yet
  Frames(FramesFor(1.0f) + 1);
  EXPECT_EQ(log, (Log{"idle"}));
}

// The third argument of PointOverUIControl asks for the topmost hit only. With it the lower node
// is hidden by the upper one; without it a hit at any depth counts.
TEST_F(TouchManagerTest, HitTestsFilterByLayerAndKeepTopmostFirst) {
  FakeNode& top = AddNode({0, 0}, {100, 100}, false, 5);
  FakeNode& below = AddNode({0, 0}, {200, 200}, false, 0);
  EXPECT_TRUE(TouchManager::PointOverUI({50, 50}));
  EXPECT_FALSE(TouchManager::PointOverUI({500, 500}));
  EXPECT_TRUE(TouchManager::PointOverUIControl({50, 50}, &top, true));
  EXPECT_FALSE(TouchManager::PointOverUIControl({50, 50}, &below, true));
  EXPECT_TRUE(TouchManager::PointOverUIControl({50, 50}, &below, false));

  ASSERT_EQ(TouchManager::HitUI({50, 50}, 1u << 0).size(), 1u);
  EXPECT_EQ(TouchManager::HitUI({50, 50}, 1u << 0)[0].object, &below);
  // Restricting the GUI layers to layer 0 removes the upper node, which is on layer 5, so the
  // lower one becomes the topmost hit.
  TouchManager::Settings().GUILayers = 1u << 0;
  EXPECT_TRUE(TouchManager::PointOverUIControl({50, 50}, &below, true));
}

// Each camera writes its own z into the ray, which shows which camera was used. GetRay starts from
// the current position (30, 40), GetStartRay from the position of the press (10, 20).
TEST_F(TouchManagerTest, RaysUseTheGivenOrTheMainCameraOrNone) {
  struct Camera : TouchCamera {
    float z;
    explicit Camera(float z) : z(z) {}
    Ray ScreenPointToRay(Vector2 p) const override { return {{p.x, p.y, z}, {0, 0, 1}}; }
  };
  Frame({{1, FingerPhase::Began, {10, 20}, now}});
  Frame({{1, FingerPhase::Moved, {30, 40}, now}});
  const TouchFinger& finger = *TouchManager::FindFinger(1);
  EXPECT_EQ(finger.GetRay(), Ray{});
  const Camera main(-10), other(-3);
  TouchCamera::SetMain(&main);
  EXPECT_EQ(finger.GetRay(), (Ray{{30, 40, -10}, {0, 0, 1}}));
  EXPECT_EQ(finger.GetStartRay(&other), (Ray{{10, 20, -3}, {0, 0, 1}}));
}

TEST(InputEventTest, HandlersRemovedDuringARaiseAreNotCalled) {
  InputEvent<int> event;
  std::vector<int> calls;
  InputEvent<int>::Token second = 0;
  event.Subscribe([&](int v) {
    calls.push_back(v);
    // The lambda holds second by reference, so it sees the token assigned below, before the first
    // Invoke.
    event.Unsubscribe(second);
    event.Subscribe([&](int w) { calls.push_back(100 + w); });
  });
  second = event.Subscribe([&](int v) { calls.push_back(-v); });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  event.Invoke(2);
  // Invoke(1) added one handler, which runs now and gives 102. The handler added during Invoke(2)
  // has to wait for a further raise, so 102 appears once.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 102}));
}

}  // namespace
}  // namespace gemglide::testing
