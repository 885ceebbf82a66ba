// Milestones and the living background: the board's build-up, the level-up
// banners with the frame's flash and the sky of the level, the new-best
// banner, the mascot and its skeleton built off the main thread, the
// game-over stars, and the decorative loops that rest together.
#include <set>

#include "EffectsFixture.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Skeleton.h"
#include "presentation/effects/TopMask.h"
#include "presentation/milestones/BgGroupEff.h"
#include "engine/DecorativeMotion.h"
#include "presentation/milestones/GameOverArt.h"
#include "presentation/milestones/GameOverDogGroup.h"
#include "presentation/milestones/Man.h"
#include "presentation/milestones/MeteorGroup.h"
#include "presentation/milestones/MeteorGroup3.h"
#include "presentation/milestones/MilestonePrefabs.h"
#include "presentation/milestones/MoonGroup.h"
#include "presentation/milestones/SkeletonGraphicExt.h"
#include "tasks/MainThreadTask.h"

namespace gemglide::testing {
namespace {

// Adds to the effects fixture a frame step that drains the main-thread queue, lookups for the
// build-up tiles, and the reset of further static state.
class MilestonesTest : public EffectsTest {
 protected:
  // Restart in the base fixture calls TearDown virtually, so this also runs between the cases of a
  // table. A pause or a wait for the worker left on would otherwise reach the next case.
  void TearDown() override {
    DecorativeMotion::ResetState();
    SkeletonGraphicExt::SetWaitForWorker(false);
    EffectsTest::TearDown();
    MainThreadTask::ResetState();
  }
  // Frames with the main-thread queue drained first, as the frame loop does.
  void TaskFrames(int count) {
    for (int i = 0; i < count; ++i) {
      MainThreadTask::RunFrameTasks();
      Frames(1);
    }
  }
  static float Alpha(const Node& node) {
    const auto* group = node.GetComponent<CanvasGroup>();
    // -1 lies outside the range of an alpha, so a node without a group cannot pass for a faded or
    // a lit one.
    return group ? group->alpha : -1.0f;
  }
  // The build-up's tiles on the layer, by cell.
  std::vector<Node*> Tiles() const { return Shown("BoardEffItem"); }
  // Compares positions exactly, so it relies on the layer placing tiles at these same corner sums.
  // Returns null when no active tile sits there.
  Node* TileAt(int lie, int hang) const {
    const Vec2 corner{static_cast<float>(Constant::BlockGroupEdgeLeft + lie * Constant::BlockWidth),
                      static_cast<float>(Constant::BlockGroupEdgeBottom + hang * Constant::BlockHeight)};
    for (Node* tile : Tiles()) {
      if (tile->position == corner) return tile;
    }
    return nullptr;
  }
};

TEST_F(MilestonesTest, TheBuildUpGrowsFromTwoCornersToTheDiagonalAndGivesItsTilesBack) {
  MakeController();
  Node& bg = screen->AddChild("blockGroupBg");
  Frames(1);
  std::set<Node*> firstGame;
  int called = 0;
  for (int game = 0; game < 2; ++game) {
    controller->ShowStartAnim([&called] { ++called; });
    // The board's background is hidden from the call on and returns only when the build-up ends.
    EXPECT_FALSE(bg.ActiveSelf());
    Frames(1);  // the tile template arrives
    const std::vector<Node*> tiles = Tiles();
    // One tile for each cell of the board, 8 across and 10 up.
    ASSERT_EQ(tiles.size(), 80u);
    std::set<Node*> distinct(tiles.begin(), tiles.end());
    EXPECT_EQ(distinct.size(), 80u);
    if (game == 0) {
      firstGame = distinct;
      // Step a = 0.08 s, fade D = 0.7 s: a cell on diagonal s <= 7 starts
      // after a (s + 1), the middle diagonal after 8a, the upper triangle
      // (s = 16 - m) after a m; the two corners first, the middle last.
      struct Cell {
        int lie, hang;
        float start;
      };
      // A cell's diagonal is lie + hang. {3, 4} has s = 7 and starts after 0.08 * 8 = 0.64 s; {5,
      // 4} has s = 9, so m = 7 and 0.08 * 7 = 0.56 s; the corner {7, 9} has m = 0 and starts at
      // once.
      const std::vector<Cell> cells{{0, 0, 0.08f}, {3, 4, 0.64f}, {4, 4, 0.64f}, {5, 4, 0.56f}, {7, 9, 0.0f}, {7, 8, 0.08f},
                                    {0, 8, 0.64f}, {1, 8, 0.56f}};
      std::vector<float> lit(cells.size(), -1.0f);
      const float dt = static_cast<float>(Time::FrameSeconds);
      for (int frame = 1; frame <= 50; ++frame) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
          // One frame ran when the tiles arrived, so round n reads the alpha after n frames. The
          // -1 lets only the first lit frame be noted.
          if (lit[i] < 0.0f && Alpha(*TileAt(cells[i].lie, cells[i].hang)) > 0.0f) lit[i] = frame * dt;
        }
        Frames(1);
      }
      for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(std::to_string(cells[i].lie) + "," + std::to_string(cells[i].hang));
        // At the start time itself the alpha is still 0, so a tile is seen lit after its start but
        // no more than one frame later.
        EXPECT_GT(lit[i], cells[i].start);
        EXPECT_LE(lit[i], cells[i].start + dt + 1e-4f);
      }
    } else {
      EXPECT_EQ(distinct, firstGame);  // the same tiles back from the pool, none twice
    }
    // 1.3 s is 78 frames. The first game has spent 50 of them in the loop above and runs 28 more;
    // the second runs all 78.
    Seconds(game == 0 ? 1.3f - 50.0f / 60 : 1.3f);
    EXPECT_EQ(called, game + 1);  // once, after 1.3 s
    EXPECT_TRUE(bg.ActiveSelf());
    EXPECT_TRUE(Tiles().empty());
  }
  EXPECT_EQ(called, 2);
}

TEST_F(MilestonesTest, TheOlderLooksStartAtOnce) {
  Restart("1");
  int called = 0;
  controller->ShowStartAnim([&called] { ++called; });
  // No frame has run, so the callback came from within the call itself.
  EXPECT_EQ(called, 1);
}

TEST_F(MilestonesTest, EachLevelUpVersionShowsTheLevelItsWayAndHidesOnTime) {
  std::vector<std::string> sounds;
  struct Case {
    std::string version;
    int level;
    std::string shows;
    float life;
  };
  // Version "1" pads a level below ten with a zero, version "3" leaves the second digit out, and
  // the empty version writes a text and hides sooner.
  for (const Case& c : {Case{"1", 7, "0 7", 2.9f}, Case{"1", 12, "1 2", 2.9f}, Case{"3", 12, "1 2", 2.9f},
                        Case{"3", 7, "7", 2.9f}, Case{"", 7, "LEVEL UP 7", 1.7f}}) {
    SCOPED_TRACE(c.version + " " + std::to_string(c.level));
    Restart("3");
    Constant::LevelUpEffVersion = c.version;
    sounds.clear();
    // Set again for each case, because Restart runs TearDown, which removes the sink.
    EffectController::SetSoundSink([&sounds](const std::string& s) { sounds.push_back(s); });
    controller->ShowLevelUpEff(c.level);
    Frames(2);
    Node* banner = nullptr;
    for (const auto& child : Layer().Children()) {
      // With position 0, rfind can match only at the start, so this is a prefix test and the rest
      // of the name may differ between versions.
      if (child->Name().rfind("LevelUpEff", 0) == 0) banner = child.get();
    }
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->ActiveSelf());
    std::string shows;
    if (c.version == "1") {
      shows = banner->Find("num1")->GetComponent<SkeletonAnimation>()->CurrentAnimation() + " " +
              banner->Find("num2")->GetComponent<SkeletonAnimation>()->CurrentAnimation();
    } else if (c.version == "3") {
      const auto digit = [&](const char* name) {
        Node* n = banner->Find(std::string("digits/") + name);
        // A hidden digit counts as no digit, which is how a one-digit level is told from a
        // two-digit one.
        return n && n->ActiveSelf() ? n->GetComponent<Image>()->sprite : nullptr;
      };
      // Finds the digit by comparing pointers with the ten loaded sprites, which works because the
      // loader hands out the same object for a key.
      const auto which = [&](const std::shared_ptr<Sprite>& sprite) {
        for (int d = 0; d <= 9; ++d) {
          if (sprite == Loaded<Sprite>("Images3/Eff/LevelUp[" + std::to_string(d) + "]")) return std::to_string(d);
        }
        return std::string("?");
      };
      shows = which(digit("num"));
      if (digit("num1")) shows += " " + which(digit("num1"));
    } else {
      shows = banner->Find("eff")->GetComponent<Label>()->Text();
    }
    EXPECT_EQ(shows, c.shows);
    Seconds(0.45f);
    EXPECT_EQ(sounds, std::vector<std::string>{c.version == "1" ? "levelUp" : "newBest"});
    // For a life of 2.9 s, 2 + 27 + 144 frames have run after this, about 2.88 s, so the banner
    // must still show. The 6 frames that follow carry it past the limit.
    Seconds(c.life - 0.5f);
    EXPECT_TRUE(banner->ActiveSelf());
    Seconds(0.1f);
    EXPECT_FALSE(banner->ActiveSelf());
  }
}

TEST_F(MilestonesTest, WithTheOtherEffectsOnALevelUpFlashesTheFrameAndChangesTheSky) {
  std::vector<std::string> ops;
  MakeController();
  EffectController::SetOperationSink([&ops](const std::string& op, const std::string& args) { ops.push_back(op + " " + args); });
  Node& sky = Scene::Root().AddChild("bgGroup");
  auto& bg = sky.AddComponent<BgGroupEff>();
  bg.bg = &sky.AddChild("bg").AddComponent<Image>();
  bg.moon = &sky.AddChild("moon").AddComponent<Image>();
  bg.bgSprites = MilestonePrefabs::MakeSkies();
  bg.moonSprites = MilestonePrefabs::MakeMoons();
  Constant::LevelUpOtherEffSwitch = true;
  Constant::LevelUpEffVersion = "3";
  Level levels;
  for (int l = 1; l <= 6; ++l) levels.data.push_back(LevelItem{l, (l - 1) * 100});
  Blocks::UpdateTables([&](BoardTables& t) { t.levelData = levels; });
  // Level 5 begins at 400 points and level 6 at 500.
  Blocks::UpdateLevelByScore(450);  // level 5
  controller->ShowLevelUpEff(5);
  // The operations must come in this order, and the sky receives the level counted from zero: 5
  // becomes 4.
  EXPECT_EQ(ops, (std::vector<std::string>{"ShowLevelUpEff 5", "ShowBoardFrameEff ", "UpdateEffByLevel 4"}));
  // Level 5 shows the sky 4 mod 4 and the moon 4 mod 4: both lists cycle.
  EXPECT_EQ(bg.bg->sprite, bg.bgSprites[4 % bg.bgSprites.size()]);
  EXPECT_EQ(bg.moon->sprite, bg.moonSprites[4 % bg.moonSprites.size()]);
  const std::vector<Node*> flash = Shown("BoardFrameEff");
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(flash[0]->position, (Vec2{0, 22}));
  controller->ShowBoardFrameEff();  // nothing while it shows
  EXPECT_EQ(Shown("BoardFrameEff").size(), 1u);
  Seconds(0.25f);
  EXPECT_TRUE(flash[0]->Find("zhashan1")->ActiveSelf());
  Seconds(1.0f);
  EXPECT_FALSE(flash[0]->ActiveSelf());
}

TEST_F(MilestonesTest, TheNewBestBannerPlaysAndHidesWhenItsAnimationEnds) {
  std::vector<std::string> sounds;
  Restart("2");
  EffectController::SetSoundSink([&sounds](const std::string& s) { sounds.push_back(s); });
  controller->ShowNewBestEff();
  Frames(2);
  const std::vector<Node*> banner = Shown("NewBestEff");
  ASSERT_EQ(banner.size(), 1u);
  EXPECT_EQ(banner[0]->position, (Vec2{0, 350}));
  EXPECT_EQ(banner[0]->GetComponent<SkeletonAnimation>()->CurrentAnimation(), "new_best_score");
  Seconds(0.4f);
  EXPECT_EQ(sounds, std::vector<std::string>{"newBest"});
  // 2 + 24 + 102 frames make about 2.13 s, by which time the animation has ended and hidden the
  // banner.
  Seconds(1.7f);
  EXPECT_TRUE(Shown("NewBestEff").empty());
}

TEST_F(MilestonesTest, TheMascotIsBuiltOffTheMainThreadThenIdlesAndReacts) {
  // Without the wait, the number of frames until the mascot appears would depend on how the worker
  // thread is scheduled.
  SkeletonGraphicExt::SetWaitForWorker(true);
  MainThreadTask::Initialize();
  MakeController();
  // The controller is not handed this slot, so it has to find it in the tree by the node names.
  Node& slot = screen->AddChild("topUI").AddChild("levelGroup").AddChild("manBg");
  slot.AddChild("manDefault");
  controller->LoadResAsync_manRes();
  Frames(1);  // the three assets arrive; the worker starts
  Node* loading = slot.Find("manLoading");
  ASSERT_NE(loading, nullptr);
  // While it is being built, the mascot is parked far above its final place under another name.
  EXPECT_EQ(loading->position, (Vec2{0, 5000}));
  // The finished skeleton comes back through the main-thread queue, which plain Frames does not
  // drain.
  TaskFrames(3);
  Node* man = slot.Find("man");
  ASSERT_NE(man, nullptr);
  EXPECT_EQ(man->position, (Vec2{0, -125}));
  // The placeholder goes once the real mascot is in place.
  EXPECT_EQ(slot.Find("manDefault"), nullptr);
  auto* mascot = man->GetComponent<Man>();
  auto* skeleton = man->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(mascot && skeleton && skeleton->texture);
  // The idle cycle: "daiji2" or "daiji3", except the tenth, "daiji4".
  std::vector<std::string> idles{skeleton->CurrentAnimation()};
  while (mascot->DaijiCount() < 12) {
    const int before = mascot->DaijiCount();
    Frames(1);
    if (mascot->DaijiCount() != before) idles.push_back(skeleton->CurrentAnimation());
  }
  for (std::size_t i = 0; i < idles.size(); ++i) {
    if (i == 9) {
      EXPECT_EQ(idles[i], "daiji4");
    } else {
      EXPECT_TRUE(idles[i] == "daiji2" || idles[i] == "daiji3") << i << " " << idles[i];
    }
  }
  // The excited reaction is never cut short, and laughs 0.2 s in.
  std::vector<std::string> sounds;
  EffectController::SetSoundSink([&sounds](const std::string& s) { sounds.push_back(s); });
  // The effect name and the animation name are spelled differently, so neither can stand in for
  // the other.
  controller->ShowManEffByName("xingfen");
  EXPECT_EQ(skeleton->CurrentAnimation(), "xinfen1");
  controller->ShowManEffByName("kun");
  EXPECT_EQ(skeleton->CurrentAnimation(), "xinfen1");
  Seconds(0.25f);
  EXPECT_EQ(sounds, std::vector<std::string>{"laugh"});
  Seconds(0.6f);
  // The next reaction is accepted only because the excited one is over, 0.85 s after it began.
  EXPECT_FALSE(mascot->IsDoing());
  controller->ShowManEffByName("jusang");
  EXPECT_EQ(skeleton->CurrentAnimation(), "jusang");
  // The older looks have no mascot.
  Constant::SceneVersion = "2";
  controller->ShowManEffByName("kun");
  EXPECT_EQ(skeleton->CurrentAnimation(), "jusang");
}

TEST_F(MilestonesTest, TheGameOverStarsPopInTurnAndSayWhenTheyAreDone) {
  for (const int stars : {1, 3}) {
    Restart("2");
    std::shared_ptr<Node> row = GameOverDogGroup::MakeTemplate()->Clone();
    Scene::Root().AddChild(row);
    auto* group = row->GetComponent<GameOverDogGroup>();
    group->SetText("newBest");
    EXPECT_TRUE(row->Find("textNewBest1")->ActiveSelf());
    EXPECT_FALSE(row->Find("textNormal1")->ActiveSelf());
    float endedAt = -1.0f;
    // Set before the stars start, since with one star the end comes about 0.01 s after
    // ShowStarEff.
    group->SetEndCallback([&endedAt] { endedAt = static_cast<float>(Time::GameTime()); });
    const float start = static_cast<float>(Time::GameTime());
    group->ShowStarEff(stars);
    const auto playing = [&](const char* star) {
      return row->Find(star)->GetComponent<SkeletonAnimation>()->CurrentAnimation() == "star";
    };
    EXPECT_TRUE(playing("star1"));
    // Rounds to 17 frames, or 0.283 s, just before the second star is due at 0.3 s. The 0.02 s
    // below is one more frame and reaches it.
    Seconds(0.29f);
    EXPECT_FALSE(playing("star2"));
    Seconds(0.02f);
    // Covers both cases: with one star, the second must still not be playing.
    EXPECT_EQ(playing("star2"), stars >= 2);
    Seconds(0.3f);
    EXPECT_EQ(playing("star3"), stars >= 3);
    Seconds(0.1f);
    // Three stars end after 2 * 0.3 + 0.01 = 0.61 s and one star after 0.01 s. The callback runs
    // on a frame, hence the tolerance of one frame.
    EXPECT_NEAR(endedAt - start, (stars - 1) * 0.3f + 0.01f, 1.0f / 60);
  }
}

TEST_F(MilestonesTest, TheDecorativeLoopsRestTogetherAndCarryOnWithoutAJump) {
  Restart("3");
  Constant::ScreenWidth = 1080;
  Constant::ScreenHeight = 1920;
  Node& sky = Scene::Root().AddChild("sky");
  Node& moon = sky.AddChild("moon");
  sky.AddComponent<MoonGroup>().moon = &moon;
  Node& single = sky.AddChild("meteorGroup3");
  Node& star = single.AddChild("meteorEff");
  star.AddComponent<Image>();
  auto& meteor3 = single.AddComponent<MeteorGroup3>();
  meteor3.meteorEff = &star;
  Node& group = sky.AddChild("meteorGroup");
  group.size = {600, 400};
  Node& meteor = group.AddChild("meteor");
  auto& meteors = group.AddComponent<MeteorGroup>();
  meteors.meteorPrefab = meteor.shared_from_this();
  std::shared_ptr<Node> maskNode = MilestonePrefabs::MakeTopMask();
  sky.AddChild(maskNode);
  auto* mask = maskNode->GetComponent<TopMask>();
  std::shared_ptr<Node> rays = GameOverArt::MakeHG2();  // a decorative skeleton loop
  sky.AddChild(rays);
  rays->GetComponent<SkeletonAnimation>()->SetAnimation(0, "animation3", true);
  Frames(1);
  mask->StartShow();
  ASSERT_FALSE(meteors.Flights().empty());
  EXPECT_TRUE(meteors.Flights().front().leads);
  EXPECT_EQ(meteors.Flights().front().by, (Vec2{2160, -2160}));
  EXPECT_GE(meteors.Flights().front().duration, 35.0f);
  EXPECT_LE(meteors.Flights().front().duration, 50.0f);
  // The single star enters above or right of the screen and moves down left.
  EXPECT_FLOAT_EQ(meteor3.By().x, meteor3.By().y);
  EXPECT_LT(meteor3.By().x, 0.0f);
  // Measured from the screen's centre, 1920 / 2 + 100 = 1060 lies above the top edge and 1080 / 2
  // + 100 = 640 beyond the right one.
  EXPECT_TRUE(meteor3.From().y == 1060.0f || meteor3.From().x == 640.0f);

  Seconds(10.0f);  // the moon turns a quarter in the richest look
  // The tolerance takes in the frame that ran before these ten seconds, which adds 0.15 degrees.
  EXPECT_NEAR(moon.rotation, -90.0f, 0.5f);
  DecorativeMotion::SetPaused(true);
  const float angle = moon.rotation;
  const Vec2 starAt = star.position, meteorAt = meteors.Flights().front().node->position;
  const float raysAngle = rays->Find("rays")->rotation;
  // Frames and game time go on as usual; only the decorative loops stand still.
  Seconds(30.0f);  // a sweep would have come at 20 s
  EXPECT_EQ(rays->Find("rays")->rotation, raysAngle);
  EXPECT_EQ(moon.rotation, angle);
  EXPECT_EQ(star.position, starAt);
  EXPECT_EQ(meteors.Flights().front().node->position, meteorAt);
  // A negative sweep time means no sweep is running.
  EXPECT_LT(mask->SweepTime(), 0.0f);
  DecorativeMotion::SetPaused(false);
  Frames(1);
  // A turn takes 40 s, so one frame is 0.15 degrees. Making up for the 30 s of rest would add 270
  // degrees.
  EXPECT_NEAR(moon.rotation, angle - 360.0f / 40.0f / 60.0f, 1e-3f);  // one frame on, no jump
  Seconds(10.0f);  // 20 s of running: the light sweeps
  EXPECT_GE(mask->SweepTime(), 0.0f);
  // A light switched back on 2.5 s before the next check waits 5 s, so it
  // sweeps only at the check after.
  Seconds(17.5f);
  mask->HideLight();
  mask->ShowLight();
  // Running time goes from about 37.5 s to 40.5 s, past the check at 40 s, which finds the light
  // still waiting. The 20 s after that pass the check at 60 s.
  Seconds(3.0f);
  EXPECT_LT(mask->SweepTime(), 0.0f);
  Seconds(20.0f);
  EXPECT_GE(mask->SweepTime(), 0.0f);
}

}  // namespace
}  // namespace gemglide::testing
