#include <gtest/gtest.h>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "presentation/NumChange.h"
#include "presentation/ScoreGroup.h"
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
    for (int l = 1; l <= 12; ++l) levels.data.push_back(LevelItem{l, (l - 1) * 1000});
    Blocks::State().levelData = levels;
    panel = ScoreGroup::MakePanel();
    group = panel->GetComponent<ScoreGroup>();
  }
  void TearDown() override { Reset(); }
  static void Reset() {
    Time::ResetState();
    Tweens::ResetState();
    Blocks::ResetState();
    Constant::ResetToDefaults();
    ManagerLocalData::ResetState();
    Player::ResetState();
    Constant::AFData.reset();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Time::Advance(Time::FrameSeconds);
      Tweens::Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
    }
  }
  std::shared_ptr<Node> panel;
  ScoreGroup* group = nullptr;
};

TEST_F(ScoreGroupTest, TheNewBestLookNeedsAHundredPointsAboveTheBest) {
  struct Case {
    int best, score;
    bool newBest;
  };
  for (const Case& c : {Case{0, 99, false}, Case{0, 100, true}, Case{250, 250, false}, Case{250, 251, true}}) {
    SCOPED_TRACE(c.score);
    Reset();
    Blocks::State().levelData = Level{{LevelItem{1, 0}}};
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
  Player::SetCurScore(8500);
  group->UpdateScoreUi(false);
  EXPECT_EQ(group->textLevel->Text(), "Level 09");
  EXPECT_EQ(group->textProgress->Text(), "8500/9000");
  Player::SetCurScore(9000);
  group->UpdateScoreUi(false);
  EXPECT_EQ(group->textLevel->Text(), "Level 10");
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
  Frames(15);
  const int midway = LabelNumber(*group->textNormal);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 300);
  Frames(20);
  EXPECT_EQ(group->textNormal->Text(), "300");
}

TEST_F(ScoreGroupTest, LevelMilestonesAreReportedOncePerInstallation) {
  std::vector<std::string> sent;
  Statistics::SetSink([&](const std::string&, const std::string& name, const nlohmann::json&) { sent.push_back(name); });
  Player::SetBestScore(100000);  // no new-best look in the way
  for (int game = 0; game < 2; ++game) {
    group->ResetScoreUi();
    for (int score : {1000, 2000, 6000, 7000}) {
      Player::SetCurScore(score);
      group->UpdateScoreUi(true);
    }
  }
  Statistics::SetSink(nullptr);
  // Levels 2, 3, 7 and 8 were reached twice; level 7 has no report.
  EXPECT_EQ(sent, (std::vector<std::string>{"level_2", "level_3", "level_8"}));
}

TEST_F(ScoreGroupTest, CountingToTheShownValueDoesNothing) {
  Label& label = *group->textNormal;
  label.SetText("1,200");
  int changes = 0, ends = 0;
  NumChange(label, 1200, 0.5f, [&] { ++changes; }, true, [&] { ++ends; });
  Frames(40);
  EXPECT_EQ(changes + ends, 0);
  NumChange(label, 1500, 0.5f, [&] { ++changes; }, true, [&] { ++ends; });
  Frames(40);
  EXPECT_EQ(label.Text(), "1,500");
  EXPECT_GT(changes, 0);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace gemglide
