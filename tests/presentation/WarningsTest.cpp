// The danger frame, the idle hint, the guide pointer, the refusal shake, the
// tip bubbles, and the operation record the trace is built from.
#include <algorithm>
#include <cmath>

#include "EffectsFixture.h"
#include "engine/DecorativeLoops.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "input/TouchFinger.h"
#include "presentation/TouchTarget.h"
#include "presentation/effects/IceTip.h"

namespace gemglide::testing {
namespace {

using WarningsTest = EffectsTest;

// Gives -1 for a missing node or one without a CanvasGroup. No real opacity has that value, so a
// comparison with an expected opacity fails instead of crashing.
float AlphaOf(const Node* node) {
  const auto* group = node ? node->GetComponent<CanvasGroup>() : nullptr;
  return group ? group->alpha : -1.0f;
}

// Samples the opacity at set times to pin down the pulse, then checks that removal stops it and
// that a new warning reuses the frame.
TEST_F(WarningsTest, ShowingTheDangerFrameTwiceLeavesOneFramePulsingAndRemovingItStopsThePulse) {
  MakeController();
  controller->ShowDeadWarning();
  controller->ShowDeadWarning();
  // The warning counts as showing from the call on, although its frame only arrives a frame later.
  EXPECT_TRUE(controller->IsShowingDeadWarning());
  Frames(1);  // the frame arrives
  ASSERT_EQ(Shown("DeadWarning").size(), 1u);
  Node* frame = Shown("DeadWarning")[0];
  // The board is 8 by 10 cells of 120 units; with the margin of 37 the frame measures 997 x 1237.
  EXPECT_EQ(frame->size, (Vec2{8 * 120 + 37, 10 * 120 + 37}));
  EXPECT_EQ(frame->position, (Vec2{0, 0}));
  EXPECT_LT(AlphaOf(frame), 0.1f);
  Seconds(1.0f);
  // The samples describe the pulse: up from 0 to 1 in the first second, down to 0.5 in the next,
  // then up again, which gives 0.75 half a second later.
  EXPECT_NEAR(AlphaOf(frame), 1.0f, 0.02f);
  Seconds(1.0f);
  EXPECT_NEAR(AlphaOf(frame), 0.5f, 0.02f);
  // The pulse runs on unscaled time: a stopped game clock does not stop it.
  Time::SetTimeScale(0.0f);
  Seconds(0.5f);
  EXPECT_NEAR(AlphaOf(frame), 0.75f, 0.03f);
  // Put back before the remaining checks, which are meant to run on a normal clock.
  Time::SetTimeScale(1.0f);

  controller->RemoveDeadWarning();
  EXPECT_FALSE(controller->IsShowingDeadWarning());
  EXPECT_TRUE(Shown("DeadWarning").empty());
  // The removed frame is kept for reuse, so its opacity can still be read; it must not change
  // during the next second.
  const float stopped = AlphaOf(frame);
  Seconds(1.0f);
  EXPECT_EQ(AlphaOf(frame), stopped);
  // Kill returns how many tweens it ended; 0 means the removal had already ended those under this
  // id.
  EXPECT_EQ(Tweens::Kill("deadWarning"), 0);

  controller->ShowDeadWarning();  // the same frame again, pulsing from the start
  ASSERT_EQ(Shown("DeadWarning").size(), 1u);
  EXPECT_EQ(Shown("DeadWarning")[0], frame);
  EXPECT_EQ(AlphaOf(frame), 0.0f);
}

// The removal comes before the frame has arrived. The late arrival must respect it, or a warning
// nobody asked for would stay on the board.
TEST_F(WarningsTest, ADangerFrameTakenBackWhileLoadingNeverAppears) {
  MakeController();
  controller->ShowDeadWarning();
  controller->RemoveDeadWarning();
  Seconds(1.0f);
  EXPECT_TRUE(Shown("DeadWarning").empty());
  EXPECT_FALSE(controller->IsShowingDeadWarning());
}

TEST_F(WarningsTest, ThePlainDangerFrameIsMadeAtOnceWithItsNarrowerMargin) {
  // The version is chosen before the controller is made, and no frame is run before the frame is
  // looked up.
  Constant::SceneVersion = "";
  MakeController();
  controller->ShowDeadWarning();
  ASSERT_EQ(Shown("DeadWarning").size(), 1u);
  // With a margin of 5 the size is 965 x 1205.
  EXPECT_EQ(Shown("DeadWarning")[0]->size, (Vec2{8 * 120 + 5, 10 * 120 + 5}));
}

// Checks that the hint borrows the block's position only for its own duration, for moves in both
// directions.
TEST_F(WarningsTest, TheIdleHintNudgesTheBlockAndHidingItPutsTheBlockBackOnItsColumn) {
  MakeController();
  BlockItem& item = AddBlock(2, 4, 2);  // lie 2: x = -240
  Node& node = item.GetNode();
  EXPECT_FALSE(controller->IsShowingClearTip());
  node.position.x = -207;  // mid-drag, say: a hide with no hint changes nothing
  controller->HideClearTip();
  EXPECT_EQ(node.position.x, -207);
  node.position.x = -240;

  // The first number is the move in columns, to the right when positive, and the last is the
  // block's cell.
  controller->ShowClearTip(&item, MoveData{3, 0, 2});
  EXPECT_TRUE(controller->IsShowingClearTip());
  Node* arrow = node.Find("ClearTipEff");
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->scale.x, 1.0f);
  // The target outline is centred three columns to the right, at (240, -540), and has the size of
  // the 2-long block.
  ASSERT_EQ(Shown("clearTipEff2").size(), 1u);
  // The item's position plus half its size plus the move.
  EXPECT_EQ(Shown("clearTipEff2")[0]->position, (Vec2{-240 + 120 + 3 * 120, -600 + 60}));
  EXPECT_EQ(Shown("clearTipEff2")[0]->size, (Vec2{240, 120}));
  Seconds(0.17f);
  EXPECT_GT(node.position.x, -240.0f);
  // The nudge goes no further than 20 units from the column.
  EXPECT_LE(node.position.x, -220.0f);

  controller->HideClearTip();
  EXPECT_FALSE(controller->IsShowingClearTip());
  // An exact comparison with no frame in between: hiding has to put the block back itself, not let
  // a tween bring it there.
  EXPECT_EQ(node.position.x, -240.0f);
  EXPECT_EQ(node.Find("ClearTipEff"), nullptr);
  EXPECT_TRUE(Shown("clearTipEff2").empty());
  // Waiting again shows that no part of the nudge is left to move the block later.
  Seconds(2.0f);
  EXPECT_EQ(node.position.x, -240.0f);

  // A move to the left mirrors the arrow and nudges the other way.
  controller->ShowClearTip(&item, MoveData{-1, 0, 2});
  EXPECT_EQ(node.Find("ClearTipEff")->scale.x, -1.0f);
  Seconds(0.17f);
  EXPECT_LT(node.position.x, -240.0f);
}

TEST_F(WarningsTest, HintAndGuidePointersAreDecorativeLoopsThatReduceMotionKeepsStill) {
  MakeController();
  DecorativeLoops::SetReduceMotion(true);
  BlockItem& item = AddBlock(2, 4, 2);
  controller->ShowClearTip(&item, MoveData{3, 0, 2});
  // Reduced motion does not keep the loops from being registered; they still count but must not
  // move anything, as the checks after the wait show.
  EXPECT_EQ(DecorativeLoops::Count(), 2u);  // the nudge and the target's pulse
  Seconds(0.5f);
  EXPECT_EQ(item.GetNode().position.x, -240.0f);
  controller->HideClearTip();
  EXPECT_EQ(DecorativeLoops::Count(), 0u);

  AddBlock(2, 1, 11);
  controller->ShowGuideStepEff();
  EXPECT_EQ(DecorativeLoops::Count(), 1u);
  const Vec2 hand = Shown("GuideEff")[0]->Find("hand")->position;
  Seconds(0.5f);
  EXPECT_EQ(Shown("GuideEff")[0]->Find("hand")->position, hand);
}

// Takes the pointer through the script: the first move to the right, a later one to the left, and
// the state after the last step.
TEST_F(WarningsTest, TheGuidePointerShowsTheScriptedMoveAndNothingAfterTheLastOne) {
  MakeController();
  AddBlock(2, 1, 11);  // step 0 moves the block on cell 11 (lie 3, row 1) to column 5
  controller->ShowGuideStepEff();
  ASSERT_EQ(Shown("GuideEff").size(), 1u);
  Node* guide = Shown("GuideEff")[0];
  Node* hand = guide->Find("hand");
  // The middle of the 2-long block: x = -480 + (3 + 1) * 120 = 0 and y = -600 + 1.5 * 120 = -420.
  EXPECT_EQ(hand->position, (Vec2{0, -420}));
  EXPECT_EQ(hand->scale.x, 1.0f);
  // It lands in row 0 (cell 5 lies a row below): the outline is lowered.
  EXPECT_EQ(guide->Find("target")->position, (Vec2{240, -540}));
  EXPECT_EQ(guide->Find("target")->size, (Vec2{240, 120}));
  // The mask spans the board's full width and two rows, the one the block starts in and the one it
  // lands in; its centre at -480 is the line between them.
  EXPECT_EQ(guide->Find("mask")->size, (Vec2{960, 240}));
  EXPECT_EQ(guide->Find("mask")->position, (Vec2{0, -480}));
  // The target is two columns away, and the hand reaches it by 1.6 s; by 2.45 s it is back at its
  // start.
  Seconds(0.1f + 2 * 0.75f);
  EXPECT_NEAR(hand->position.x, 240.0f, 0.5f);
  Seconds(0.1f + 0.75f);
  EXPECT_NEAR(hand->position.x, 0.0f, 0.5f);

  Player::CompleteGuide();
  Player::CompleteGuide();  // step 2: the block on cell 36 goes one column left
  AddBlock(1, 2, 36);
  controller->ShowGuideStepEff();
  ASSERT_EQ(Shown("GuideEff").size(), 1u);
  EXPECT_EQ(hand->scale.x, -1.0f);
  // Cell 36 is column 4 of row 4, and a one-cell block has its middle half a cell further on: (60,
  // -60).
  EXPECT_EQ(hand->position, (Vec2{-480 + 4.5f * 120, -600 + 4.5f * 120}));

  Player::CompleteGuide();
  Player::CompleteGuide();  // past the last move
  controller->RemoveGuideStepEff(false);
  // The script has no move left for this step, so the request must show nothing.
  controller->ShowGuideStepEff();
  EXPECT_TRUE(Shown("GuideEff").empty());
  // With true the guide also leaves the effect layer; the check before this only asks that none is
  // showing.
  controller->RemoveGuideStepEff(true);
  EXPECT_EQ(Layer().Find("GuideEff"), nullptr);
}

// Records the block's x for 30 frames and judges the whole run, since a single sample could miss a
// restarted shake.
TEST_F(WarningsTest, ARefusalShakeCalledTwiceWithinItsRunShakesOnceAndEndsInPlace) {
  MakeController();
  BlockItem& item = AddBlock(1, 3, 4);  // x = 0
  AddBlock(1, 3, 6);
  Node& node = item.GetNode();
  controller->ShowBlockShakeEff(&item);
  // The block on cell 6 was added later, so this one can only be last among the children if the
  // shake moved it there.
  EXPECT_EQ(node.Parent()->Children().back().get(), &node);  // brought to the front
  std::vector<float> xs;
  for (int frame = 0; frame < 30; ++frame) {
    // Three frames are 0.05 s into the 0.24 s run. A restart here would still be shaking at index
    // 14, 0.25 s after the first call.
    if (frame == 3) controller->ShowBlockShakeEff(&item);
    Frames(1);
    xs.push_back(node.position.x);
  }
  EXPECT_LE(*std::max_element(xs.begin(), xs.end()), 5.0f);
  EXPECT_GE(*std::min_element(xs.begin(), xs.end()), -5.0f);
  // 0.24 s after the first call the block is back and stays still.
  for (std::size_t frame = 14; frame < xs.size(); ++frame) EXPECT_EQ(xs[frame], 0.0f) << frame;

  controller->ShowBlockShakeEff(&item);  // a new touch after the shake shakes again
  Frames(2);
  EXPECT_NE(node.position.x, 0.0f);
}

// Compares a block near the upper right with one near the lower left, where the arrow and the text
// have to change sides.
TEST_F(WarningsTest, TheIceTipFramesTheBlockAndKeepsItsTextOnScreen) {
  struct Case {
    int pos, length;
    Vec2 centre;
    Vec2 arrowScale;
    bool textAbove;
  };
  const std::vector<Case> cases{
      {69, 2, {240, 420}, {1, 1}, false},     // high on the right: text below
      {8, 1, {-420, -420}, {-1, -1}, true},   // low on the left: text above, arrow mirrored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    Restart("3");
    BlockItem& item = AddBlock(c.length, 2, c.pos);
    controller->ShowIceTipEff(&item);
    // Unlike the stone tip, this one needs a frame before it appears.
    EXPECT_TRUE(Shown("IceTip").empty());
    Frames(1);
    ASSERT_EQ(Shown("IceTip").size(), 1u);
    Node* tip = Shown("IceTip")[0];
    EXPECT_EQ(tip->Find("frame")->position, c.centre);
    // Five units of margin on each side: a 2-long block gets a frame of 250 x 130.
    EXPECT_EQ(tip->Find("frame")->size, (Vec2{c.length * 120 + 10.0f, 130}));
    EXPECT_EQ(tip->Find("arrow")->scale, c.arrowScale);
    // Both sides are true or false, so one line checks the text above the block and the text below
    // it.
    EXPECT_EQ(tip->Find("bubble")->position.y > c.centre.y, c.textAbove);
    EXPECT_EQ(tip->GetComponent<IceTip>()->Text(), EffectPrefabs::IceTipText);
    tip->GetComponent<IceTip>()->OnMaskClk();
    Frames(1);
    EXPECT_TRUE(Shown("IceTip").empty());
  }
}

// Covers the tip that needs no loading, and the tip whose block disappears while it is still on
// its way.
TEST_F(WarningsTest, TheStoneTipShowsAtOnceWithItsOwnTextAndATipForAVanishedBlockIsDropped) {
  MakeController();
  BlockItem& stone = AddBlock(2, 1, 20, static_cast<int>(BlockSpecial::Stone));
  controller->ShowStoneTipEff(&stone);
  ASSERT_EQ(Shown("IceTip").size(), 1u);
  const Node* tip = Shown("IceTip")[0];
  EXPECT_EQ(tip->GetComponent<IceTip>()->Text(), "The stone is too heavy to move, let it fall to clear");
  // Two balanced lines, since a label draws one line.
  EXPECT_EQ(tip->Find("bubble/text")->GetComponent<Label>()->Text(), "The stone is too heavy to");
  EXPECT_EQ(tip->Find("bubble/text2")->GetComponent<Label>()->Text(), "move, let it fall to clear");
  Shown("IceTip")[0]->GetComponent<IceTip>()->OnMaskClk();
  Frames(1);

  BlockItem& frozen = AddBlock(1, 1, 30);
  controller->ShowIceTipEff(&frozen);
  // Destroyed after the request and before the frame in which the tip would appear, so the tip
  // must notice that its block is gone.
  frozen.GetNode().Destroy();
  Frames(2);
  EXPECT_TRUE(Shown("IceTip").empty());
}

// Sends a real press through the input path, from the platform's touches to the scene's hit test,
// instead of calling the tip directly.
TEST_F(WarningsTest, AFingerDownOnTheTipsMaskClosesItAndReachesNoBlock) {
  // The screen matches the 1080 x 1920 canvas, so one canvas unit is one pixel.
  Scene::SetViewport(Viewport(1080, 1920));
  TouchManager::SetHitTester(TouchTarget::SceneHitTester());
  TouchManager::SetClock([] { return Time::GameTime(); }, [] { return Time::UnscaledDeltaTime(); });
  PlatformTouches::SetScreenSize(1080, 1920);
  MakeController();
  BlockItem& stone = AddBlock(2, 1, 20, static_cast<int>(BlockSpecial::Stone));
  controller->ShowStoneTipEff(&stone);
  Frames(1);
  std::vector<Touchable*> touched;
  TouchManager::OnTouchDown().Subscribe([&touched](TouchFinger& finger) { touched.push_back(finger.touchable); });
  // A finger on the block itself: the mask lies over it.
  const Vec2 at = Scene::CurrentViewport().CanvasToScreen(stone.GetNode().WorldPosition() + Vec2{120.0f, 60.0f});
  // The press is only queued here; the input loop reads it and tells the subscribers, and the
  // frame after that lets the tip close.
  PlatformTouches::MouseButton(0, true, {at.x, at.y});
  TouchManager::InputManagerLoop();
  Frames(1);
  PlatformTouches::EndFrame();
  ASSERT_EQ(touched.size(), 1u);
  // Something was touched, but not the block's own target, although the finger is exactly over the
  // block's middle.
  EXPECT_NE(touched[0], &stone.GetNode().GetComponent<TouchTarget>()->GetTouchable());
  EXPECT_TRUE(Shown("IceTip").empty());
}

// Compares the full list of records, so an extra entry fails just as a missing one does.
TEST_F(WarningsTest, EveryOperationIsRecordedOnceAndTheEffectsOwnLoadsAreNot) {
  std::vector<std::string> ops;
  // Set before the controller is made, so anything recorded during its creation would show up in
  // the list too.
  EffectController::SetOperationSink([&ops](const std::string& op, const std::string& args) {
    ops.push_back(args.empty() ? op : op + " " + args);
  });
  MakeController();
  BlockItem& item = AddBlock(2, 4, 2);
  controller->ShowComboEff(12);
  controller->ShowScoreEff(40, 0);
  controller->ShowClearTip(&item, MoveData{1, 0, 2});
  controller->HideClearTip();
  controller->HideClearTip();  // nothing to hide: not an operation
  // Gives loads started by the effects time to finish; they must add no record of their own.
  Seconds(1.0f);
  // For the hint the record holds the block's cell, 2, and the move in columns, 1.
  EXPECT_EQ(ops, (std::vector<std::string>{"ShowComboEff 12", "ShowScoreEff 40 0", "ShowClearTip 2 1", "HideClearTip"}));
}

}  // namespace
}  // namespace gemglide::testing
