// The achievement banners: the queue, one banner at a time and its motion,
// and the cases where tips are dropped.
#include "presentation/AchievementTips.h"

#include "engine/Label.h"
#include "engine/Image.h"
#include "engine/Viewport.h"
#include "presentation/EffectsFixture.h"
#include "presentation/audio/ManagerAudio.h"

namespace gemglide::testing {
namespace {

// Each test builds a play screen with MakeTips, raises tips and steps the engine by frames or
// seconds, watching the banner node, the queue count and the sounds heard. The component needs one
// frame to start and, when it loads its banner, another for the template to arrive. A tip passes
// from the queue to a banner that slides in, ticks, holds, fades while rising and returns to a
// pool. The switch and scene version are global constants, so they are set before the component
// starts.
constexpr int kFramesPerSecond = 60;

class AchievementTipsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    ManagerAudio::ResetState();
    // The listener is global and captures this fixture, so TearDown has to clear it before the
    // fixture goes.
    ManagerAudio::SetSoundListener([this](const std::string& name) { sounds.push_back(name); });
    Constant::SceneVersion = "2";
    Constant::AchievementSwitch = true;
  }
  void TearDown() override {
    ManagerAudio::SetSoundListener(nullptr);
    ManagerAudio::ResetState();
    EffectsTest::TearDown();
  }
  // The component on the play screen, started; with loaded false the
  // banner template is still on its way.
  AchievementTips& MakeTips(bool loaded = true, std::shared_ptr<Node> tipBoard = nullptr) {
    MakeController();
    tipsNode = &screen->AddChild("achievementTips");
    tips = &tipsNode->AddComponent<AchievementTips>();
    // The board is assigned before the first frame because Start runs in that frame.
    tips->tipBoard = std::move(tipBoard);
    Frames(1, false);  // Start asks for the template
    if (loaded) Frames(1);
    return *tips;
  }
  int BannersOnScreen() const {
    int n = 0;
    for (const auto& child : tipsNode->Children()) n += child->ActiveInHierarchy();
    return n;
  }
  // Gives an empty string when no banner shows or it has no such child. A child that is found must
  // carry a Label.
  std::string ShownText(const char* child) const {
    Node* banner = tips->ShowingBanner();
    if (!banner) return "";
    const Node* node = banner->Find(child);
    return node ? node->GetComponent<Label>()->Text() : "";
  }
  int Heard(const std::string& sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }

  // Both pointers lead into the screen's node tree and must not be used once a test has destroyed
  // the screen.
  Node* tipsNode = nullptr;
  AchievementTips* tips = nullptr;
  std::vector<std::string> sounds;
};

TEST_F(AchievementTipsTest, TipsRaisedTogetherShowOneAtATimeInOrder) {
  MakeTips();
  ASSERT_TRUE(tips->HasTemplate());
  tips->AddAchievementTip("COMBO TIMES", 2);
  tips->AddAchievementTip("SKILLFUL MOVES", 5);
  tips->AddAchievementTip("KEEP SCORING", 5);

  // Each banner as it first shows, with the frame it showed on.
  struct Shown {
    std::string title, num;
    int frame;
  };
  std::vector<Shown> shown;
  const Node* last = nullptr;
  std::string lastTitle;
  for (int frame = 0; frame < 10 * kFramesPerSecond; ++frame) {
    // The pool can hand the same node to the next tip, so the pointer alone could miss a change;
    // the title is compared too. This works because neighbouring tips have different titles.
    if (tips->ShowingBanner() != last || ShownText(AchievementTips::TitleChild) != lastTitle) {
      last = tips->ShowingBanner();
      lastTitle = ShownText(AchievementTips::TitleChild);
      if (last) shown.push_back({lastTitle, ShownText(AchievementTips::NumChild), frame});
    }
    ASSERT_LE(BannersOnScreen(), 1) << "frame " << frame;
    Frames(1);
  }
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, "COMBO TIMES");
  EXPECT_EQ(shown[0].num, "2");
  EXPECT_EQ(shown[1].title, "SKILLFUL MOVES");
  EXPECT_EQ(shown[2].title, "KEEP SCORING");
  EXPECT_EQ(shown[2].num, "5");
  // About 2.5 s each: 0.5 s in, 1.5 s held, 0.5 s out.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    // 2.5 s at 60 frames a second is 150 frames, so gaps from 148 to 152 pass.
    EXPECT_NEAR(shown[i].frame - shown[i - 1].frame, 2.5 * kFramesPerSecond, 2) << "banner " << i;
  }
  EXPECT_EQ(Heard("ok"), 3);
  EXPECT_FALSE(tips->IsShowingTip());
  EXPECT_EQ(tips->QueuedCount(), 0u);
  EXPECT_EQ(BannersOnScreen(), 0);
}

TEST_F(AchievementTipsTest, ABannerSlidesInTicksItsCheckThenFadesAsItRises) {
  Constant::BlockHeight = 120;
  MakeTips();
  tips->AddAchievementTip("COMBO TIMES", 4);
  Node& banner = *tips->ShowingBanner();
  Node& check = *banner.Find("bg/ok");
  // With a block height of 120 the banner's middle lies at 600 less half its own height.
  const float y = 5 * 120 - banner.size.y / 2;
  EXPECT_FLOAT_EQ(banner.position.x, -Viewport::CanvasWidth);
  EXPECT_FLOAT_EQ(banner.position.y, y);
  EXPECT_FLOAT_EQ(check.size.x, 0.0f);
  EXPECT_GT(check.size.y, 0.0f);

  Seconds(AchievementTips::SlideInTime);
  EXPECT_NEAR(banner.position.x, 0.0f, 0.01f);
  EXPECT_EQ(Heard("ok"), 1);  // on arrival
  Seconds(AchievementTips::CheckGrowTime);
  EXPECT_FLOAT_EQ(check.size.x, AchievementTips::MakeTipBoard()->Find("bg/ok")->size.x);
  EXPECT_FLOAT_EQ(banner.GetComponent<CanvasGroup>()->alpha, 1.0f);  // held until 2 s

  // CheckGrowTime has already passed, so it is taken off the hold; the clock then stands at
  // SlideInTime + HoldTime + FadeOutTime. The rise starts with the fade but lasts longer, and the
  // next step covers the rest of it.
  Seconds(AchievementTips::HoldTime - AchievementTips::CheckGrowTime + AchievementTips::FadeOutTime);
  EXPECT_NEAR(banner.GetComponent<CanvasGroup>()->alpha, 0.0f, 0.01f);
  EXPECT_GT(banner.position.y, y);
  EXPECT_TRUE(tips->IsShowingTip());  // until the rise ends
  Seconds(AchievementTips::RiseTime - AchievementTips::FadeOutTime);
  EXPECT_FALSE(tips->IsShowingTip());
  EXPECT_EQ(banner.Parent(), nullptr);  // back in the pool

  // The pooled banner comes back opaque, in place and with its check shrunk.
  tips->AddAchievementTip("KEEP SCORING", 8);
  ASSERT_EQ(tips->ShowingBanner(), &banner);
  EXPECT_FLOAT_EQ(banner.GetComponent<CanvasGroup>()->alpha, 1.0f);
  EXPECT_FLOAT_EQ(banner.position.y, y);
  EXPECT_FLOAT_EQ(check.size.x, 0.0f);
}

TEST_F(AchievementTipsTest, TipsAreDroppedWhileAchievementsAreOffOrTheBannerIsMissing) {
  struct Case {
    const char* name;
    const char* version;
    bool switchAtStart;
    bool switchAtTip;
    bool loaded;
    bool withTipBoard;
    bool shows;
  };
  // The third row fails because a tip needs the template at the moment it is raised. The fifth
  // shows without waiting, since its banner comes from the layout.
  const Case cases[] = {
      {"off from the start", "2", false, true, true, false, false},
      {"switched off since", "2", true, false, true, false, false},
      {"template still loading", "2", true, true, false, false, false},
      {"version 1 loads the banner", "1", true, true, true, false, true},
      {"other versions use the layout's banner", "", true, true, false, true, true},
      {"other versions without one", "3", true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the fixture by hand for each case. The calls stay balanced: googletest's own SetUp
    // precedes the first and its TearDown follows the last. The constants are set afterwards
    // because SetUp overwrites them.
    TearDown();
    SetUp();
    Constant::SceneVersion = c.version;
    Constant::AchievementSwitch = c.switchAtStart;
    MakeTips(c.loaded, c.withTipBoard ? AchievementTips::MakeTipBoard() : nullptr);
    Constant::AchievementSwitch = c.switchAtTip;
    tips->AddAchievementTip("COMBO TIMES", 2);
    EXPECT_EQ(tips->IsShowingTip(), c.shows);
    // A tip on screen still counts as queued, hence 1 and not 0.
    EXPECT_EQ(tips->QueuedCount(), c.shows ? 1u : 0u);
    Seconds(3.0f);
    EXPECT_EQ(Heard("ok"), c.shows ? 1 : 0);
    sounds.clear();
  }
}

TEST_F(AchievementTipsTest, ATipBeforeTheTemplateArrivesIsNeverShownLater) {
  MakeTips(false);
  tips->AddAchievementTip("COMBO TIMES", 2);
  Frames(1);  // the template arrives
  ASSERT_TRUE(tips->HasTemplate());
  EXPECT_FALSE(tips->IsShowingTip());
  tips->AddAchievementTip("KEEP SCORING", 5);
  // Had the early tip been kept in the queue, its title would show here first.
  EXPECT_EQ(ShownText(AchievementTips::TitleChild), "KEEP SCORING");
  Seconds(3.0f);
  EXPECT_EQ(Heard("ok"), 1);
  EXPECT_FALSE(tips->IsShowingTip());
}

TEST_F(AchievementTipsTest, TheScreenGoingMidBannerEndsItQuietly) {
  MakeTips();
  tips->AddAchievementTip("COMBO TIMES", 2);
  tips->AddAchievementTip("KEEP SCORING", 5);
  // At 1 s the first banner has slid in and sounded, and the second tip is still waiting.
  Seconds(1.0f);
  screen->Destroy();
  screen.reset();
  // The two banners would need about 4 s more, 1.5 s and then 2.5 s, so a second sound would be
  // heard by now if the queue had gone on.
  Seconds(5.0f);  // the banner's tweens end quietly
  EXPECT_EQ(Heard("ok"), 1);
}

}  // namespace
}  // namespace gemglide::testing
