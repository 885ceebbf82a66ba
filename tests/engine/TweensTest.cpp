/*
 * Starts tweens on nodes, steps the engine by a fixed number of frames and compares the nodes with
 * values worked out by hand. Sixty frames make one second, so Frames(30) is half a second, and
 * successive calls add up. Tweens made through the static Tweens functions play without a start
 * call and write straight into the node, image or callback they were given. Options such as ease,
 * delay, loops and id are chained on before the first frame runs.
 */
#include "engine/Tweens.h"

#include "EngineFixture.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace gemglide {
namespace {

using TweensTest = EngineFixture;

TEST_F(TweensTest, PositionsAtGivenTimesFollowTheEase) {
  struct Case {
    Ease ease;
    int frames;  // of a 1 s move from x = 0 to x = 100
    float expected;
  };
  // At half time OutSine gives sin(45 degrees) = 0.7071, OutCubic 1 - 0.5^3 = 0.875 and OutCirc
  // the square root of 1 - 0.5^2 = 0.8660. OutBack is checked at its end, where it must have come
  // back to the target.
  const Case cases[] = {
      {Ease::Linear, 30, 50.0f},   {Ease::Linear, 60, 100.0f},   {Ease::OutSine, 30, 70.71f},
      {Ease::OutCubic, 30, 87.5f}, {Ease::OutCirc, 30, 86.60f},  {Ease::OutBack, 60, 100.0f},
  };
  for (const Case& c : cases) {
    Reset();
    auto node = Node::Create("n");
    Tweens::MoveX(*node, 100.0f, 1.0f)->SetEase(c.ease);
    Frames(c.frames);
    EXPECT_NEAR(node->position.x, c.expected, 0.05f) << static_cast<int>(c.ease) << " at frame " << c.frames;
  }
}

TEST_F(TweensTest, OutBackOvershootsBeforeSettling) {
  auto node = Node::Create("n");
  Tweens::Scale(*node, 2.0f, 0.5f)->SetEase(Ease::OutBack);
  float peak = 0.0f;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // The overshoot lies somewhere between the first and last frame, so the scale is sampled after
    // every one of the 30 frames.
    peak = std::max(peak, node->scale.x);
  }
  EXPECT_GT(peak, 2.05f);
  EXPECT_FLOAT_EQ(node->scale.x, 2.0f);
}

TEST_F(TweensTest, StartValueIsTakenAfterTheDelay) {
  auto node = Node::Create("n");
  Tweens::MoveY(*node, 100.0f, 0.5f)->SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(15);
  // The delay ends at frame 30, so the move runs from 50 to 100 and is half done at frame 45, at
  // 75. A start value taken at creation would give 50 there.
  node->position.y = 50.0f;  // moved by something else during the delay
  Frames(15 + 15);
  EXPECT_NEAR(node->position.y, 75.0f, 0.01f);
  EXPECT_FLOAT_EQ(node->position.x, 0.0f);
}

TEST_F(TweensTest, SequenceRunsAppendJoinIntervalAndCallbacksInOrder) {
  auto node = Node::Create("n");
  std::vector<std::string> calls;
  auto seq = Tweens::MakeSequence();
  seq->Append(Tweens::MoveX(*node, 100.0f, 0.5f)->SetEase(Ease::Linear));
  // Join starts the scaling together with the move at 0 s. The interval then fills 0.5 to 1.0 s,
  // the callback falls at 1.0 s and the rotation runs from 1.0 to 1.5 s.
  seq->Join(Tweens::Scale(*node, 3.0f, 0.25f)->SetEase(Ease::Linear));
  seq->AppendInterval(0.5f);
  seq->AppendCallback([&] { calls.push_back("after interval"); });
  seq->Append(Tweens::Rotate(*node, 90.0f, 0.5f)->SetEase(Ease::Linear));
  seq->OnComplete([&] { calls.push_back("complete"); });

  Frames(15);  // 0.25 s
  EXPECT_NEAR(node->position.x, 50.0f, 0.01f);
  EXPECT_NEAR(node->scale.x, 3.0f, 0.01f);
  Frames(40);  // 0.92 s: in the interval
  EXPECT_NEAR(node->position.x, 100.0f, 0.01f);
  EXPECT_TRUE(calls.empty());
  EXPECT_FLOAT_EQ(node->rotation, 0.0f);
  // Frame 75 is 0.25 s into the rotation, half of its 0.5 s, hence 45 degrees.
  Frames(20);  // 1.25 s
  EXPECT_NEAR(node->rotation, 45.0f, 0.01f);
  EXPECT_EQ(calls, std::vector<std::string>{"after interval"});
  Frames(15);
  EXPECT_NEAR(node->rotation, 90.0f, 0.01f);
  EXPECT_EQ(calls, (std::vector<std::string>{"after interval", "complete"}));
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(TweensTest, LoopsRestartYoyoAndEndless) {
  auto restart = Node::Create("restart");
  auto yoyo = Node::Create("yoyo");
  auto endless = Node::Create("endless");
  int restartDone = 0;
  Tweens::MoveX(*restart, 10.0f, 0.5f)->SetEase(Ease::Linear).SetLoops(2).OnComplete([&] { ++restartDone; });
  Tweens::MoveX(*yoyo, 10.0f, 0.5f)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Tweens::Rotate(*endless, -360.0f, 1.0f)->SetEase(Ease::Linear).SetLoops(Tween::Endless);

  // Both nodes pass 5 here, one on its way up from 0 again and the other on its way back from 10.
  // Only the end at frame 60 tells the loop types apart.
  Frames(45);  // 0.75 s: second loop, half way
  EXPECT_NEAR(restart->position.x, 5.0f, 0.01f);
  EXPECT_NEAR(yoyo->position.x, 5.0f, 0.01f);
  Frames(15);
  EXPECT_NEAR(restart->position.x, 10.0f, 0.01f);
  EXPECT_NEAR(yoyo->position.x, 0.0f, 0.01f);
  EXPECT_EQ(restartDone, 1);
  Frames(600);  // ten more seconds
  EXPECT_EQ(Tweens::PlayingCount(), 1);
  // Frame 675 is 11.25 s, a quarter into the twelfth turn. The rotation must read -90 and not a
  // sum over all turns.
  Frames(15);
  EXPECT_NEAR(endless->rotation, -90.0f, 0.5f);
}

TEST_F(TweensTest, KillByIdLeavesTargetsWhereTheyStand) {
  auto a = Node::Create("a");
  auto b = Node::Create("b");
  auto other = Node::Create("other");
  bool completed = false;
  Tweens::MoveX(*a, 100.0f, 1.0f)->SetEase(Ease::Linear).SetId("deadWarning").OnComplete([&] { completed = true; });
  auto seq = Tweens::MakeSequence();
  seq->Append(Tweens::Fade(*b, 0.0f, 1.0f));
  seq->SetId("deadWarning").SetLoops(Tween::Endless);
  Tweens::MoveX(*other, 100.0f, 1.0f)->SetEase(Ease::Linear).SetId("clearTipEff");
  Frames(30);
  // The sequence counts as one, and the fade inside it is not counted on its own. The tween with
  // the other id must keep running.
  EXPECT_EQ(Tweens::Kill("deadWarning"), 2);
  Frames(30);
  EXPECT_NEAR(a->position.x, 50.0f, 0.01f);
  EXPECT_FALSE(completed);
  EXPECT_NEAR(other->position.x, 100.0f, 0.01f);
  EXPECT_EQ(Tweens::Kill("deadWarning"), 0);
}

TEST_F(TweensTest, KillWithCompleteJumpsToTheEnd) {
  auto a = Node::Create("a");
  bool completed = false;
  auto tween = Tweens::MoveX(*a, 100.0f, 1.0f);
  tween->OnComplete([&] { completed = true; });
  Frames(6);
  // With true the tween jumps to its end value and reports completion, although only 6 of its 60
  // frames have run.
  tween->Kill(true);
  EXPECT_FLOAT_EQ(a->position.x, 100.0f);
  EXPECT_TRUE(completed);
}

TEST_F(TweensTest, UnscaledTweensIgnoreTheTimeScale) {
  auto scaled = Node::Create("scaled");
  auto unscaled = Node::Create("unscaled");
  Tweens::MoveX(*scaled, 100.0f, 1.0f)->SetEase(Ease::Linear);
  Tweens::MoveX(*unscaled, 100.0f, 1.0f)->SetEase(Ease::Linear).SetUnscaled();
  // Both tweens exist before time is stopped, so the scale is seen to act on tweens already
  // playing.
  Time::SetTimeScale(0.0f);
  Frames(30);
  EXPECT_FLOAT_EQ(scaled->position.x, 0.0f);
  EXPECT_NEAR(unscaled->position.x, 50.0f, 0.01f);
}

TEST_F(TweensTest, PathFollowsTheCubicBezier) {
  auto node = Node::Create("n");
  // The curve starts where the node stands, at (0, 0), with two control points and then the end
  // point. Half way, x is (3 * 0 + 3 * 100 + 100) / 8 = 50 and y is (3 * 100 + 3 * 100 + 0) / 8 =
  // 75.
  Tweens::Path(*node, {0, 100}, {100, 100}, {100, 0}, 1.0f)->SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(node->position.x, 50.0f, 0.01f);
  EXPECT_NEAR(node->position.y, 75.0f, 0.01f);
}

TEST_F(TweensTest, FadeUsesTheOpacityGroupThenTheImage) {
  auto grouped = Node::Create("grouped");
  auto& group = grouped->AddComponent<CanvasGroup>();
  auto& innerImage = grouped->AddComponent<Image>();
  auto plain = Node::Create("plain");
  auto& image = plain->AddComponent<Image>();
  Tweens::Fade(*grouped, 0.0f, 0.5f)->SetEase(Ease::Linear);
  Tweens::Fade(*plain, 0.5f, 0.5f)->SetEase(Ease::Linear);
  Frames(30);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  // This node has both a group and an image; only the group may fade, or the image would be dimmed
  // twice.
  EXPECT_FLOAT_EQ(innerImage.color.a, 1.0f);
  EXPECT_FLOAT_EQ(image.color.a, 0.5f);
}

TEST_F(TweensTest, TweenOfADestroyedNodeEndsSilently) {
  auto parent = Node::Create("parent");
  Node& child = parent->AddChild("child");
  bool completed = false;
  Tweens::MoveX(child, 100.0f, 1.0f)->OnComplete([&] { completed = true; });
  Frames(10);
  child.Destroy();
  // Two seconds take the clock well past the move's planned end, so a late completion call would
  // show up.
  Frames(120);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(TweensTest, ValueTweenCountsUp) {
  std::vector<int> shown;
  Tweens::Value(0.0f, 100.0f, 0.2f, [&](float v) { shown.push_back(static_cast<int>(v)); })->SetEase(Ease::Linear);
  Frames(12);
  ASSERT_FALSE(shown.empty());
  // The cast cuts off fractions, so the last call must deliver the full 100; 99.99 would be stored
  // as 99.
  EXPECT_EQ(shown.back(), 100);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

}  // namespace
}  // namespace gemglide
