/*
 * Steps skeletons, particle bursts and flip-book animators through time and checks what they show.
 * Each test hangs a node with the component under the scene root, starts it and advances with
 * Frames, where a frame is 1/60 second. The components report an end through onComplete, which may
 * start the next animation. While running they ask FrameRequests for another frame, and when
 * paused they do not.
 */
#include "engine/FrameAnimator.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"

#include "EngineFixture.h"
#include "engine/FrameRequests.h"

namespace gemglide {
namespace {

using AnimationTest = EngineFixture;

// A small skeleton with a head hanging from a body. In "daiji2" the body rises by 40 until 0.25 s
// and is back at 0.5 s. "kun" has a length but no keys, so it serves purely to test timing and
// order.
std::shared_ptr<SkeletonData> Mascot() {
  auto data = std::make_shared<SkeletonData>();
  data->name = "man";
  data->bones.push_back({"body", "", {}, nullptr, {100, 100}, {}});
  data->bones.push_back({"head", "body", {{0, 80}}, nullptr, {60, 60}, {}});
  SkeletonClip jump;
  jump.duration = 0.5f;
  jump.keys["body"] = {{0.0f, {{0, 0}}}, {0.25f, {{0, 40}}}, {0.5f, {{0, 0}}}};
  data->animations["daiji2"] = jump;
  SkeletonClip blink;
  blink.duration = 0.25f;
  data->animations["kun"] = blink;
  return data;
}

TEST_F(AnimationTest, SkeletonPlaysQueuesAndReportsCompletion) {
  auto node = Node::Create("man");
  auto& skeleton = node->AddComponent<SkeletonAnimation>(Mascot());
  Scene::Root().AddChild(node);
  std::vector<std::string> completed;
  skeleton.onComplete = [&](const TrackEntry& e) { completed.push_back(e.animation); };
  skeleton.SetAnimation(0, "daiji2", false);
  skeleton.AddAnimation(0, "kun", false);
  ASSERT_NE(node->Find("body/head"), nullptr);

  // 15 frames are 0.25 s, the key at the top of the jump. The next 15 finish it and let the queued
  // "kun" take over, which ends after another 15.
  Frames(15);
  EXPECT_NEAR(node->Find("body")->position.y, 40.0f, 0.01f);
  Frames(15);
  EXPECT_EQ(completed, std::vector<std::string>{"daiji2"});
  EXPECT_EQ(skeleton.CurrentAnimation(), "kun");
  Frames(15);
  EXPECT_EQ(completed, (std::vector<std::string>{"daiji2", "kun"}));
  EXPECT_EQ(skeleton.CurrentAnimation(), "kun");  // a one-shot holds its last pose
}

TEST_F(AnimationTest, LoopingAnimationCompletesEveryLoopAndListenersCanChain) {
  auto node = Node::Create("man");
  auto& skeleton = node->AddComponent<SkeletonAnimation>(Mascot());
  Scene::Root().AddChild(node);
  int loops = 0;
  skeleton.onComplete = [&](const TrackEntry& e) {
    // The listener replaces the track while the skeleton is still reporting on it. The third loop
    // ends at 1.5 s, which is 90 frames. Checking the name keeps the end of "kun" from being
    // counted.
    if (e.animation == "daiji2" && ++loops == 3) skeleton.SetAnimation(0, "kun", false);
  };
  skeleton.SetAnimation(0, "daiji2", true);
  Frames(90);
  EXPECT_EQ(loops, 3);
  EXPECT_EQ(skeleton.CurrentAnimation(), "kun");
}

TEST_F(AnimationTest, UnknownAnimationIsLoggedOnceAndStopsTheTrack) {
  auto node = Node::Create("man");
  auto& skeleton = node->AddComponent<SkeletonAnimation>(Mascot());
  skeleton.SetAnimation(0, "xinfen1", false);
  // The repeated call must not log again, as a missing animation could otherwise fill the log.
  skeleton.SetAnimation(0, "xinfen1", false);
  EXPECT_EQ(skeleton.CurrentAnimation(), "");
  EXPECT_EQ(logged.size(), 1u);
}

TEST_F(AnimationTest, ParticlesBurstAndFadeAway) {
  auto node = Node::Create("boom");
  ParticleSettings settings;
  settings.count = 10;
  // With equal limits all ten particles live for 0.5 s, or 30 frames. The checks at 29 and 31
  // frames stay clear of the exact end, where rounding could decide either way.
  settings.lifetimeMin = settings.lifetimeMax = 0.5f;
  auto& burst = node->AddComponent<ParticleBurst>(nullptr, settings);
  Scene::Root().AddChild(node);
  burst.Play();
  EXPECT_EQ(burst.AliveCount(), 10);
  Frames(29);
  EXPECT_EQ(burst.AliveCount(), 10);
  Frames(2);
  EXPECT_EQ(burst.AliveCount(), 0);
  EXPECT_TRUE(node->ActiveSelf());  // stays where it is unless asked to park

  burst.parkWhenDone = true;
  burst.Play();
  Frames(31);
  EXPECT_FALSE(node->ActiveSelf());  // the passes skip it until it plays again
}

TEST_F(AnimationTest, FrameAnimatorShowsFramesAndReturnsToIdle) {
  auto node = Node::Create("countDown");
  auto& image = node->AddComponent<Image>();
  auto& animator = node->AddComponent<FrameAnimator>();
  std::vector<std::shared_ptr<Sprite>> frames{Sprite::Create("3", 1, 1), Sprite::Create("2", 1, 1),
                                              Sprite::Create("1", 1, 1)};
  animator.clips["count"] = FrameClip{frames, 2.0f, false};
  animator.clips["idle"] = FrameClip{{frames[0]}, 1.0f, true};
  animator.idleState = "idle";
  std::string finished;
  animator.onComplete = [&](const std::string& s) { finished = s; };
  Scene::Root().AddChild(node);
  // Three frames at 2 a second last 1.5 s, or 90 frames. The first shows at once, the second after
  // 31 frames, and after 91 the clip has ended and the idle state has taken over.
  animator.Play("count");
  EXPECT_EQ(image.sprite, frames[0]);
  Frames(31);
  EXPECT_EQ(image.sprite, frames[1]);
  EXPECT_EQ(animator.CurrentState(), "count");
  Frames(60);
  EXPECT_EQ(finished, "count");
  EXPECT_EQ(animator.CurrentState(), "idle");
}

TEST_F(AnimationTest, RunningAnimationsAskForFramesAndPausedOnesHoldStill) {
  // Whatever moves asks the frame loop for the next frame; a paused one
  // (a decorative loop at rest) neither moves nor asks.
  auto node = Node::Create("decor");
  auto& skeleton = node->AddComponent<SkeletonAnimation>(Mascot());
  auto& image = node->AddComponent<Image>();
  auto& animator = node->AddComponent<FrameAnimator>();
  ParticleSettings settings;
  settings.lifetimeMin = settings.lifetimeMax = 0.5f;  // gone within the paused frames, were they running
  auto& burst = node->AddComponent<ParticleBurst>(nullptr, settings);
  Scene::Root().AddChild(node);
  const std::vector<std::shared_ptr<Sprite>> frames{Sprite::Create("a", 1, 1), Sprite::Create("b", 1, 1)};
  animator.clips["twinkle"] = FrameClip{frames, 2.0f, true};
  // Reduces each kind of animation to a start, a pause switch and a number for its progress, so
  // one loop can test them all.
  struct Case {
    const char* what;
    std::function<void()> start;
    std::function<void(bool)> pause;
    std::function<float()> progress;
  };
  const Case cases[] = {
      {"skeleton", [&] { skeleton.SetAnimation(0, "daiji2", true); }, [&](bool p) { skeleton.paused = p; },
       [&] { return node->Find("body")->position.y; }},
      {"flip-book", [&] { animator.Play("twinkle"); }, [&](bool p) { animator.paused = p; },
       [&] { return image.sprite == frames[0] ? 0.0f : 1.0f; }},
      {"particles", [&] { burst.Play(); }, [&](bool p) { burst.paused = p; },
       [&] { return static_cast<float>(burst.AliveCount()); }},
  };
  for (const Case& c : cases) {
    c.start();
    // Clears earlier requests, so the answer below reflects the frames that follow.
    FrameRequests::BeginFrame();
    Frames(1);
    EXPECT_TRUE(FrameRequests::NextRequested()) << c.what;
    c.pause(true);
    Frames(20);  // stays paused: the next case asks alone
    const float held = c.progress();
    FrameRequests::BeginFrame();
    // 45 frames are 0.75 s, long enough to show if the pause failed: the jump would be near its
    // top, the flip-book on its second picture and the particles gone.
    Frames(45);
    EXPECT_FALSE(FrameRequests::NextRequested()) << c.what;
    EXPECT_EQ(c.progress(), held) << c.what;
  }
}

TEST_F(AnimationTest, ALoopingClipStillTurnsAfterTwelveDays) {
  auto node = Node::Create("spinner");
  auto& image = node->AddComponent<Image>();
  auto& animator = node->AddComponent<FrameAnimator>();
  std::vector<std::shared_ptr<Sprite>> frames{Sprite::Create("a", 1, 1), Sprite::Create("b", 1, 1)};
  animator.clips["spin"] = FrameClip{frames, 6.0f, true};  // 1/6 s a frame
  Scene::Root().AddChild(node);
  animator.Play("spin");
  // This is 1,036,800 s, where neighbouring float values lie 0.0625 s apart. Adding 1/60 s to such
  // a number would change nothing, so an animator that summed up its time in a float would stand
  // still.
  constexpr float kTwelveDays = 12 * 24 * 3600.0f;  // a whole number of loops
  animator.Animate(kTwelveDays, kTwelveDays);
  EXPECT_EQ(image.sprite, frames[0]);
  // A picture lasts 1/6 s, which is 10 frames. The eleventh brings the time safely past the
  // change.
  for (int frame = 0; frame < 11; ++frame) animator.Animate(1.0f / 60.0f, 1.0f / 60.0f);
  EXPECT_EQ(image.sprite, frames[1]);
}

}  // namespace
}  // namespace gemglide
