/*
 * Runs the score panel through a hand-driven frame loop and checks its score, best score, level
 * caption, progress bar and new-best burst. A test sets scores on Player, calls UpdateScoreUi,
 * with true to animate or false to settle at once, then advances frames and reads the labels and
 * nodes. The code under test relies on static state in the engine, board and profile, so the
 * fixture resets all of that around each test, and Restart does the same between the cases of a
 * table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Fonts.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "presentation/NumChange.h"
#include "presentation/ScoreGroup.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/effects/EffectController.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"

namespace gemglide {
namespace {

class ScoreGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    Level levels;
    // Level l starts at (l - 1) * 1000 points, so level 1 starts at 0 and the last, level 12, at
    // 11000.
    for (int l = 1; l <= 12; ++l) levels.data.push_back(LevelItem{l, (l - 1) * 1000});
    Blocks::UpdateTables([&](BoardTables& t) { t.levelData = levels; });
    panel = ScoreGroup::MakePanel();
    group = panel->GetComponent<ScoreGroup>();
  }
  // The sinks capture this fixture and must go before it does. The nodes are released next, while
  // the engine state they were built on still stands, and the static state is wiped last.
  void TearDown() override {
    EffectController::SetOperationSink(nullptr);
    ManagerAudio::SetSoundListener(nullptr);
    panel.reset();
    effects.reset();
    Reset();
  }
  static void Reset() {
    Time::ResetState();
    Tweens::ResetState();
    Delay::ResetState();
    Assets::ResetState();
    // The banners draw their captions with the font: close it like the other caches.
    Fonts::ResetState();
    Blocks::ResetState();
    Constant::ResetToDefaults();
    ManagerLocalData::ResetState();
    Player::ResetState();
    ManagerAudio::ResetState();
    Constant::AFData.reset();
  }
  // A fresh process and panel in the given look, started as the scene
  // starts it (for tables of cases).
  void Restart(const std::string& sceneVersion, const std::string& progressVersion = "") {
    TearDown();
    SetUp();
    // The versions come after SetUp, which resets the constants and would wipe them, and before
    // Start, so that the panel starts in the requested look.
    Constant::SceneVersion = sceneVersion;
    Constant::LevelProgressVersion = progressVersion;
    group->Start();
  }
  // The effect sequencer, recording the operations asked of it, and the
  // sounds the panel plays.
  void ListenToEffects() {
    // Call this after Restart, not before: Restart replaces the panel and clears both listeners,
    // so an earlier hookup would be lost.
    effects = Node::Create("GamePlayDialog");
    group->effects = &effects->AddComponent<EffectController>();
    EffectController::SetOperationSink([this](const std::string& op, const std::string& args) {
      operations.push_back(args.empty() ? op : op + " " + args);
    });
    ManagerAudio::SetSoundListener([this](const std::string& sound) { sounds.push_back(sound); });
  }
  // Whole 1/60 s frames: tweens, then delayed calls, as the frame loop runs them.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Time::Advance(Time::FrameSeconds);
      Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
      // Delayed calls run last, so a tween started by one of them gets its first step in the
      // following frame.
      Delay::Advance(Time::DeltaTime());
    }
  }
  static void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * Time::TargetFrameRate))); }
  Node& Find(const std::string& path) const {
    Node* node = panel->Find(path);
    // A wrong path is recorded as a failure, and the panel stands in for the missing node so that
    // callers can keep using the reference without a null check.
    EXPECT_NE(node, nullptr) << path;
    return node ? *node : *panel;
  }
  float BarWidth() const { return group->barProgress->size.x; }
  // The bar's parent is its track, whose width stands for a share of 1.
  float FullBar() const { return group->barProgress->Parent()->size.x; }

  std::shared_ptr<Node> panel;
  ScoreGroup* group = nullptr;
  std::shared_ptr<Node> effects;
  std::vector<std::string> operations;
  std::vector<std::string> sounds;
};

TEST_F(ScoreGroupTest, TheNewBestLookNeedsAHundredPointsAboveTheBest) {
  struct Case {
    int best, score;
    bool newBest;
  };
  // The hundred is a floor for the score itself, not a margin over the best: 99 beats 0 but is too
  // low, while 251 against 250 is enough. A tie does not count.
  for (const Case& c : {Case{0, 99, false}, Case{0, 100, true}, Case{250, 250, false}, Case{250, 251, true}}) {
    SCOPED_TRACE(c.score);
    // Reset also drops the level tables, so a level has to be put back before the panel is
    // updated. The panel itself lives on from case to case.
    Reset();
    Blocks::UpdateTables([&](BoardTables& t) { t.levelData = Level{{LevelItem{1, 0}}}; });
    Player::SetBestScore(c.best);
    Player::SetCurScore(c.score);
    group->UpdateScoreUi(false);
    EXPECT_EQ(Player::IsNewBestStatus(), c.newBest);
    EXPECT_EQ(group->groupNewBest->ActiveSelf(), c.newBest);
    EXPECT_EQ(group->groupNormal->ActiveSelf(), !c.newBest);
    EXPECT_EQ(group->textBest->Text(), std::to_string(std::max(c.best, c.score)));
  }
}

TEST_F(ScoreGroupTest, LevelCaptionAndProgress) {
  // Level 9 runs from 8000 to 9000. This look shows total points against the start of the next
  // level, not points within the level.
  Player::SetCurScore(8500);
  group->UpdateScoreUi(false);
  EXPECT_EQ(group->textLevel->Text(), "Level 09");
  EXPECT_EQ(group->textProgress->Text(), "8500/9000");
  Player::SetCurScore(9000);
  group->UpdateScoreUi(false);
  EXPECT_EQ(group->textLevel->Text(), "Level 10");
  // With no next level to aim at, the points are capped at the start of the last one, 11000, and
  // the bar is full.
  Player::SetCurScore(20000);  // beyond the last level
  group->UpdateScoreUi(false);
  EXPECT_EQ(group->textProgress->Text(), "11000/11000");
  EXPECT_FLOAT_EQ(group->barProgress->size.x, group->barProgress->Parent()->size.x);
  group->ResetScoreUi();
  EXPECT_EQ(group->textLevel->Text(), "Level 01");
  EXPECT_EQ(group->textNormal->Text(), "0");
}

TEST_F(ScoreGroupTest, ScoresCountUpOverHalfASecond) {
  Player::SetBestScore(1000);
  Player::SetCurScore(300);
  group->UpdateScoreUi(true);
  // Fifteen frames are a quarter of a second, halfway through the count; the 20 that follow pass
  // its end at frame 30.
  Frames(15);
  const int midway = LabelNumber(*group->textNormal);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 300);
  Frames(20);
  EXPECT_EQ(group->textNormal->Text(), "300");
}

TEST_F(ScoreGroupTest, TheShownScoreNeverDropsWhenTheNewBestLookTakesOverOrCountsOverlap) {
  // The score on screen is the text of the group that shows.
  const auto shown = [this] {
    return LabelNumber(*(group->groupNewBest->ActiveSelf() ? group->textNewBest : group->textNormal));
  };
  Player::SetBestScore(100);
  group->ResetScoreUi();
  int last = 0;
  const auto watch = [&](float seconds) {
    // Checks after every single frame, since a dip that lasts one frame would be gone by the end
    // of the count.
    for (int frame = 0; frame < std::lround(seconds * Time::TargetFrameRate); ++frame) {
      Frames(1);
      EXPECT_GE(shown(), last) << "the score went down";
      last = shown();
    }
  };
  Player::SetCurScore(80);
  group->UpdateScoreUi(true);
  watch(0.6f);
  ASSERT_EQ(last, 80);
  // Past the best: the new-best look counts on from 80, not from 0.
  Player::SetCurScore(160);
  group->UpdateScoreUi(true);
  ASSERT_TRUE(group->groupNewBest->ActiveSelf());
  // Read before any frame has run: the newly shown label must already carry the old 80.
  EXPECT_EQ(shown(), 80);
  // Shorter than the half-second count, so the next update arrives while the label is still on its
  // way to 160.
  watch(0.2f);
  // A refresh while the count runs takes over from what is shown.
  Player::SetCurScore(300);
  group->UpdateScoreUi(true);
  watch(0.6f);
  EXPECT_EQ(last, 300);
}

TEST_F(ScoreGroupTest, LevelMilestonesAreReportedOncePerInstallation) {
  std::vector<std::string> sent;
  Statistics::SetSink([&](const std::string&, const std::string& name, const nlohmann::json&) { sent.push_back(name); });
  // A score below this best keeps the normal look throughout, so only level reports are expected.
  Player::SetBestScore(100000);  // no new-best look in the way
  for (int game = 0; game < 2; ++game) {
    // Starts a new game on the panel without clearing the profile, so the second round must stay
    // silent about levels already reported.
    group->ResetScoreUi();
    for (int score : {1000, 2000, 6000, 7000}) {
      Player::SetCurScore(score);
      group->UpdateScoreUi(true);
    }
  }
  // The sink refers to the local list and has to be removed before that list goes out of scope.
  Statistics::SetSink(nullptr);
  // Levels 2, 3, 7 and 8 were reached twice; level 7 has no report.
  EXPECT_EQ(sent, (std::vector<std::string>{"level_2", "level_3", "level_8"}));
}

TEST_F(ScoreGroupTest, CountingToTheShownValueDoesNothing) {
  Label& label = *group->textNormal;
  // The separator must be read as part of the number: "1,200" equals the target of 1200, so
  // neither callback runs, not even the end one.
  label.SetText("1,200");
  int changes = 0, ends = 0;
  NumChange(label, 1200, 0.5f, [&] { ++changes; }, true, [&] { ++ends; });
  Frames(40);
  EXPECT_EQ(changes + ends, 0);
  // From 1200 to 1500 there is something to count. Passing true writes the result with a
  // separator, and the end callback fires once however many steps there were.
  NumChange(label, 1500, 0.5f, [&] { ++changes; }, true, [&] { ++ends; });
  Frames(40);
  EXPECT_EQ(label.Text(), "1,500");
  EXPECT_GT(changes, 0);
  EXPECT_EQ(ends, 1);
}

TEST_F(ScoreGroupTest, BeatingTheBestShowsTheLooksOwnNewBestEffect) {
  struct Case {
    const char* sceneVersion;
    float pop;
    bool burst;
  };
  // Only version "3" has the burst, and it asks the sequencer for a named effect in place of the
  // plain one. Version "1" enlarges the score to 1.2, the others to 1.5.
  for (const Case& c : {Case{"", 1.5f, false}, Case{"1", 1.2f, false}, Case{"3", 1.5f, true}}) {
    SCOPED_TRACE(c.sceneVersion);
    Restart(c.sceneVersion);
    ListenToEffects();
    Node& bgEff = Find("groupNewBest/bgEff");
    Node& sparkle = Find("groupNewBest/textNewBest/eff");
    EXPECT_FALSE(bgEff.ActiveSelf());
    Player::SetBestScore(50);
    Player::SetCurScore(120);
    group->UpdateScoreUi(true);

    EXPECT_EQ(operations, std::vector<std::string>{c.burst ? "ShowManEffByName newbest" : "ShowNewBestEff"});
    EXPECT_EQ(bgEff.ActiveSelf(), c.burst);
    EXPECT_EQ(sparkle.ActiveSelf(), c.burst);
    // Three frames are 0.05 s, short of the 0.1 s the sound waits; the next 12 bring the time to
    // 0.25 s.
    Frames(3);
    EXPECT_TRUE(sounds.empty()) << "the fanfare waits a tenth of a second";
    Frames(12);  // a quarter of a second: the score stands at its largest
    EXPECT_EQ(sounds, c.burst ? std::vector<std::string>{"newBest"} : std::vector<std::string>{});
    EXPECT_NEAR(group->textNewBest->GetNode().scale.x, c.pop, 1e-4f);
    Seconds(1.75f);  // two seconds in: the burst still shows
    EXPECT_EQ(bgEff.ActiveSelf(), c.burst);
    EXPECT_EQ(sparkle.ActiveSelf(), c.burst);
    // This reaches 3.1 s after the update. The burst was still up at 2.0 s and must be hidden by
    // now, with the score back at its normal size.
    Seconds(1.1f);
    EXPECT_FALSE(bgEff.ActiveSelf());
    EXPECT_FALSE(sparkle.ActiveSelf());
    EXPECT_NEAR(group->textNewBest->GetNode().scale.x, 1.0f, 1e-4f);
    EXPECT_EQ(group->textNewBest->Text(), "120");
    EXPECT_EQ(group->textBest->Text(), "120");
    if (c.burst) {
      // Each light made exactly one turn, in opposite directions.
      EXPECT_NEAR(Find("groupNewBest/bgEff/light1").rotation, -360.0f, 1e-3f);
      EXPECT_NEAR(Find("groupNewBest/bgEff/light2").rotation, 90.0f + 360.0f, 1e-3f);
    }

    // Later scores in the same game count up without a second burst.
    operations.clear();
    sounds.clear();
    Player::SetCurScore(300);
    group->UpdateScoreUi(true);
    Seconds(1.0f);
    EXPECT_TRUE(operations.empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(bgEff.ActiveSelf());
    EXPECT_EQ(group->textNewBest->Text(), "300");
  }
}

TEST_F(ScoreGroupTest, TheBurstCanPlayWithoutAnEffectSequencer) {
  // ListenToEffects is left out on purpose: the burst nodes belong to the panel and have to show
  // and hide without a sequencer attached.
  Restart("3");
  Player::SetCurScore(150);
  group->UpdateScoreUi(true);
  EXPECT_TRUE(Find("groupNewBest/bgEff").ActiveSelf());
  Seconds(3.1f);
  EXPECT_FALSE(Find("groupNewBest/bgEff").ActiveSelf());
}

TEST_F(ScoreGroupTest, InLookOneTheFlagsStandLeftOfTheBestScoreDigits) {
  const auto expectFlagsFor = [this](std::size_t digits) {
    // Each digit moves the flags 20 to the left: three digits put them at x = -50, four at -70.
    // Their heights stay fixed.
    const float x = 10.0f - 20.0f * static_cast<float>(digits);
    EXPECT_FLOAT_EQ(Find("groupBest/flag").position.x, x);
    EXPECT_FLOAT_EQ(Find("groupBest/flag").position.y, 4.0f);
    EXPECT_FLOAT_EQ(Find("groupBest/newBg/newFlag").position.x, x);
    EXPECT_FLOAT_EQ(Find("groupBest/newBg/newFlag").position.y, 6.2f);
  };
  Restart("1");
  Player::SetBestScore(150);
  Player::SetCurScore(20);
  group->UpdateScoreUi(false);
  expectFlagsFor(3);

  // The best score counts up from 150 past 999: the flags follow every step.
  Player::SetCurScore(1200);
  group->UpdateScoreUi(true);
  for (int frame = 0; frame < 35; ++frame) {
    Frames(1);
    SCOPED_TRACE(group->textBest->Text());
    // The expected position comes from the text shown in this frame, so a flag that moved only at
    // the end of the count would fail as soon as 999 turns into 1000.
    expectFlagsFor(group->textBest->Text().size());
  }
  EXPECT_EQ(group->textBest->Text(), "1200");

  // The other looks leave the flags where the layout put them.
  Restart("3");
  const Vec2 rest = Find("groupBest/flag").position;
  Player::SetBestScore(123456);
  group->UpdateScoreUi(false);
  EXPECT_FLOAT_EQ(Find("groupBest/flag").position.x, rest.x);
}

TEST_F(ScoreGroupTest, ProgressWithEffectsEndsShowingPointsOverTarget) {
  struct Case {
    const char* name;
    const char* progressVersion;
    int before, after;
    int finished;  // the size of the level passed on the way, 0 for none
    std::string end;
    float share;
  };
  // Levels of growing size: 1000, 2000 and 3000 points.
  const std::vector<Case> cases = {
      {"within a level", "", 300, 700, 0, "700/1000", 0.7f},
      {"a level passed", "1", 900, 1300, 1000, "300/2000", 0.15f},
      {"a level passed exactly", "1", 2900, 3000, 2000, "0/3000", 0.0f},
      {"no change since the last refresh", "", 300, 300, 0, "300/1000", 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart("", c.progressVersion);
    Blocks::UpdateTables([&](BoardTables& t) { t.levelData = Level{{LevelItem{1, 0}, LevelItem{2, 1000}, LevelItem{3, 3000}, LevelItem{4, 6000}}}; });
    Player::SetBestScore(100000);
    Player::SetCurScore(c.before);
    // Settles the bar at the earlier score first, which gives the animated update a known place to
    // start from.
    group->UpdateScoreUi(false);
    const int startPoints = LabelNumber(*group->textProgress);
    Player::SetCurScore(c.after);
    group->UpdateScoreUi(true);
    int finishedShown = -1;  // the furthest the run up the finished level got
    for (int frame = 0; frame < 40; ++frame) {
      Frames(1);
      const std::string& text = group->textProgress->Text();
      ASSERT_NE(text.find('/'), std::string::npos) << "every step shows a target: " << text;
      // While the finished level runs up, the text still ends in its size. The slash is part of
      // the match, so a longer number with the same ending would not count.
      if (c.finished > 0 && text.ends_with("/" + std::to_string(c.finished))) {
        finishedShown = std::max(finishedShown, LabelNumber(*group->textProgress));
      }
    }
    if (c.finished > 0) {
      // For 2900 to 3000 the run starts at 1900 of 2000, so a larger number over 2000 must be seen
      // before the display moves on to the next level.
      EXPECT_GT(finishedShown, startPoints) << "the finished level runs up first";
    }
    EXPECT_EQ(group->textProgress->Text(), c.end);
    EXPECT_NEAR(BarWidth(), c.share * FullBar(), 1e-3f);
  }
}

TEST_F(ScoreGroupTest, InLookThreeOnlyASettledBarIsWidenedToASliver) {
  Restart("3");
  EXPECT_EQ(group->BarProgressHeight(), ScoreGroup::BarHeightTall);
  group->ResetScoreUi();
  EXPECT_FLOAT_EQ(BarWidth(), 0.0f) << "a reset empties the bar";
  EXPECT_FLOAT_EQ(group->barProgress->size.y, 40.0f);

  // An update that settles at once applies the minimum width of 10 even at zero points, unlike the
  // reset before it.
  group->UpdateScoreUi(false);  // no points yet
  EXPECT_FLOAT_EQ(BarWidth(), 10.0f);
  Player::SetCurScore(5);  // a two-hundredth of the level
  group->UpdateScoreUi(true);
  Seconds(1.0f);
  EXPECT_EQ(group->textProgress->Text(), "5/1000");
  // At 5 of 1000 the true share is narrower than the minimum, so this tells an animated bar from a
  // settled one; the plain update that follows widens it to 10 again.
  EXPECT_NEAR(BarWidth(), 0.005f * FullBar(), 1e-3f) << "a count shows the true share";
  group->UpdateScoreUi(false);
  EXPECT_FLOAT_EQ(BarWidth(), 10.0f);

  Restart("");
  EXPECT_EQ(group->BarProgressHeight(), ScoreGroup::BarHeight);
  group->UpdateScoreUi(false);
  EXPECT_FLOAT_EQ(BarWidth(), 0.0f) << "other looks show an empty bar as it is";
}

}  // namespace
}  // namespace gemglide
