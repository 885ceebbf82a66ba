/*
 * Checks how a finger finds the Touchable under it and converts screen positions into that
 * target's local space, and how a Touchable is listed, forgotten, given a camera and attached to
 * an object. The fixture's nodes stand for the scene: each supplies a rectangle and a scale, and
 * the finger record is read after a frame has run. Nodes have to be listed topmost first, while
 * AddNode appends, so tests with overlapping nodes swap them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TouchFixture.h"
#include "input/TouchCamera.h"

namespace gemglide::testing {
namespace {

class TouchableTest : public TouchFixture {};

TEST_F(TouchableTest, FingerDownFindsTheTopmostTouchableAndItsLocalSpace) {
  AddNode({0, 0}, {1080, 1920}, true);  // a full-screen target underneath
  FakeNode& block = AddNode({200, 300}, {440, 420}, true);
  // The swap moves only the owning pointers; the nodes stay where they are, so the reference block
  // remains valid.
  std::swap(nodes[0], nodes[1]);  // the block is drawn on top
  block.scaleX = 0.5f;
  block.touchable->objectID = 42;

  Frame({{1, FingerPhase::Began, {250, 310}, now}});
  TouchFinger& finger = *TouchManager::FindFinger(1);
  ASSERT_EQ(finger.touchable, block.touchable.get());
  EXPECT_TRUE(finger.startFromUI);
  // any_cast needs the exact stored type and throws for any other, so an id stored as int must be
  // read as int.
  EXPECT_EQ(std::any_cast<int>(finger.touchable->objectID), 42);
  // Local x is (250 - 200) / 0.5 = 100 and local y is 310 - 300 = 10.
  EXPECT_EQ(finger.touchPosition(), (Vector2{100, 10}));

  Frame({{1, FingerPhase::Moved, {290, 330}, now}});
  Frame({{1, FingerPhase::Moved, {310, 330}, now}});
  // The two moves are at local (180, 30) and (220, 30), and the press was at (100, 10). Touch
  // deltas are differences of these local points.
  EXPECT_EQ(finger.touchDelta(), (Vector2{40, 0}));
  EXPECT_EQ(finger.startTouchDelta(), (Vector2{120, 20}));
  EXPECT_EQ(finger.dragDelta(), (Vector2{20, 0}));
  // Drag deltas are local deltas times the x scale on both axes: (120, 20) * 0.5 = (60, 10). The y
  // value therefore differs from the 20 screen pixels of startDelta, because the fake node does
  // not scale y.
  EXPECT_EQ(finger.startDragDelta(), (Vector2{60, 10}));
  EXPECT_EQ(finger.startDelta(), (Vector2{60, 20}));
  EXPECT_EQ(finger.screenDelta(), (Vector2{20, 0}));
}

// The panel takes the hit although it has no Touchable, so the search does not fall through to the
// target below. The finger counts as started on UI, and its local values stay zero even after it
// moves.
TEST_F(TouchableTest, AnElementWithoutTouchableGivesZeroLocalValues) {
  AddNode({0, 0}, {500, 500}, true);
  FakeNode& panel = AddNode({0, 0}, {100, 100}, false);
  std::swap(nodes[0], nodes[1]);  // the panel covers the target
  (void)panel;
  Frame({{1, FingerPhase::Began, {50, 50}, now}});
  Frame({{1, FingerPhase::Moved, {80, 60}, now}});
  const TouchFinger& finger = *TouchManager::FindFinger(1);
  EXPECT_TRUE(finger.startFromUI);
  EXPECT_EQ(finger.touchable, nullptr);
  EXPECT_EQ(finger.touchPosition(), (Vector2{}));
  EXPECT_EQ(finger.startDragDelta(), (Vector2{}));
}

TEST_F(TouchableTest, OnlyEnabledTouchablesAreListedAndHitTested) {
  FakeNode& node = AddNode({0, 0}, {100, 100}, true);
  EXPECT_EQ(Touchable::touchableList().size(), 1u);
  node.touchable->OnDisable();
  EXPECT_TRUE(Touchable::touchableList().empty());
  Frame({{1, FingerPhase::Began, {50, 50}, now}});
  EXPECT_EQ(TouchManager::FindFinger(1)->touchable, nullptr);  // no target enabled: no hit test
  node.touchable->OnEnable();
  // AddNode has already enabled the target once. Enabling it repeatedly must not list it twice.
  node.touchable->OnEnable();
  EXPECT_EQ(Touchable::touchableList().size(), 1u);
}

TEST_F(TouchableTest, ADestroyedTouchableIsForgottenByItsFinger) {
  FakeNode& node = AddNode({0, 0}, {100, 100}, true);
  Frame({{1, FingerPhase::Began, {50, 50}, now}});
  ASSERT_NE(TouchManager::FindFinger(1)->touchable, nullptr);
  // Destroying the target must clear the finger's pointer as well, or the move below would work
  // with a dangling one. The node itself stays in the scene without a target.
  node.touchable.reset();
  EXPECT_EQ(TouchManager::FindFinger(1)->touchable, nullptr);
  EXPECT_TRUE(Touchable::touchableList().empty());
  Frame({{1, FingerPhase::Moved, {60, 50}, now}});
  EXPECT_EQ(TouchManager::FindFinger(1)->touchDelta(), (Vector2{}));
}

TEST_F(TouchableTest, ToLocalFailsWithoutARectangle) {
  FakeNode& node = AddNode({0, 0}, {100, 100}, true);
  node.hasRect = false;
  Vector2 local;
  EXPECT_FALSE(node.touchable->ToLocal({5, 5}, local));
  // The fake node leaves the output untouched when it has no rectangle, so the minus infinity is
  // written by ToLocal itself.
  EXPECT_TRUE(std::isinf(local.x) && local.x < 0 && std::isinf(local.y) && local.y < 0);
  Touchable detached;
  EXPECT_FALSE(detached.ToLocal({5, 5}, local));
}

// The camera is looked up on first use and then kept, so setting a global camera later does not
// affect a Touchable that has already answered. One asked afterwards prefers the global camera to
// its canvas, and an explicit camera replaces even a resolved one.
TEST_F(TouchableTest, CameraIsExplicitThenGlobalThenTheCanvasAndResolvedOnce) {
  struct Camera : TouchCamera {
    Ray ScreenPointToRay(Vector2) const override { return {}; }
  };
  struct CanvasSpace : FakeNode {
    const TouchCamera* canvas = nullptr;
    const TouchCamera* ParentCanvasCamera() const override { return canvas; }
  };
  const Camera global, canvas, own;
  CanvasSpace space;
  space.canvas = &canvas;

  Touchable fromCanvas(&space);
  EXPECT_EQ(fromCanvas.CanvasCamera(), &canvas);
  Touchable::SetGlobalCamera(&global);
  EXPECT_EQ(fromCanvas.CanvasCamera(), &canvas);  // already resolved
  Touchable fromGlobal(&space);
  EXPECT_EQ(fromGlobal.CanvasCamera(), &global);
  fromGlobal.SetCanvasCamera(&own);
  EXPECT_EQ(fromGlobal.CanvasCamera(), &own);
}

TEST_F(TouchableTest, OwnEventsAndAttachingGoThroughTheTarget) {
  Touchable target;
  int downs = 0;
  // Counts only if the handler receives this very target, not merely any call.
  target.OnTouchDown.Subscribe([&](Touchable& t) { downs += (&t == &target); });
  TouchFinger finger;
  target.EventFingerDown(finger);
  EXPECT_EQ(downs, 1);

  int object = 0;
  EXPECT_EQ(Touchable::GetTouchable(&object), nullptr);  // no scene to attach with
  Touchable::SetAttacher([&](void* o) { return o == &object ? &target : nullptr; });
  EXPECT_EQ(Touchable::GetTouchable(&object), &target);
}

}  // namespace
}  // namespace gemglide::testing
