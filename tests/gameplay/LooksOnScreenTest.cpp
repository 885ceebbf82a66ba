// The looks as the play screen drives them: a turn that raises the level
// shows the banner, the frame's flash and the level's sky at their moments;
// the game-over boards play out — the richest look's mascot show, its
// new-best decorations and star rows, the other looks' star row — with
// score counts that never show a smaller number after a larger one.
#include "engine/Skeleton.h"
#include "gameplay/PlayScreenFixture.h"
#include "presentation/milestones/BgGroupEff.h"
#include "gameplay/dialogs/GameOverDialogA.h"
#include "presentation/NumChange.h"
#include "presentation/milestones/GameOverDogGroup.h"
#include "presentation/milestones/SkeletonGraphicExt.h"
#include "tasks/MainThreadTask.h"

namespace gemglide {
namespace {

class LooksOnScreenTest : public test::PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    SkeletonGraphicExt::SetWaitForWorker(true);
    MainThreadTask::Initialize();
  }
  void TearDown() override {
    SkeletonGraphicExt::SetWaitForWorker(false);
    PlayScreenTest::TearDown();
    MainThreadTask::ResetState();
  }
  // Opens the board for a game that ended with `score` against the best.
  Node* OpenBoard(int score, int best) {
    Player::SetBestScore(best);
    Player::SetCurScore(score);
    if (score > best) Player::NewBestStatus();
    screen->ReallyShowGameOverDialog();
    Frames(2);  // the template loads, the board starts
    return ManagerDialog::IsExistDialog("GameOverDialog");
  }
  // Frames with the main-thread queue, watching that no text ever counts down.
  void Watch(float seconds, const std::vector<Label*>& labels) {
    std::vector<int> last(labels.size(), 0);
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      MainThreadTask::RunFrameTasks();
      Frames(1);
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const int now = LabelNumber(*labels[i]);
        EXPECT_GE(now, last[i]) << "text " << i << " counted down at frame " << frame;
        last[i] = now;
      }
    }
  }
  static std::string Playing(Node* node) {
    auto* anim = node ? node->GetComponent<SkeletonAnimation>() : nullptr;
    return anim ? anim->CurrentAnimation() : "";
  }
};

TEST_F(LooksOnScreenTest, ATurnThatRaisesTheLevelShowsItsBannerFlashAndSky0Point1sAfterItSettles) {
  Constant::SceneVersion = "3";
  Constant::LevelUpEffVersion = "3";
  Constant::LevelUpOtherEffSwitch = true;
  Node& sky = Scene::Root().AddChild("bgGroup");
  sky.AddComponent<BgGroupEff>();
  std::vector<std::pair<double, std::string>> timed;
  EffectController::SetOperationSink([&timed](const std::string& op, const std::string& args) {
    timed.push_back({Time::GameTime(), op + (args.empty() ? "" : " " + args)});
  });
  // The shipped tables: level 2 from 1500 points. The slid block falls
  // into the bottom row's gap, and the full row brings 80.
  Player::SetCurScore(1490);
  Tables(10, 0);
  QueueQuietRows(2);
  Board({"e.......", "aabbcc.d"});
  screen->UpdateScoreUi(false);  // the screen takes its unit score
  screen->MoveEnd(MoveData{6, 0, 8}, nullptr, false, true);
  double settled = -1.0;
  for (int frame = 0; frame < 240; ++frame) {
    Frames(1);
    if (settled < 0.0 && Player::UserCanMove()) settled = Time::GameTime();
  }
  ASSERT_GE(settled, 0.0);
  ASSERT_EQ(Blocks::CurLevel(), 2);
  const auto at = [&timed](const std::string& op) {
    for (const auto& [t, name] : timed) {
      if (name == op) return t;
    }
    return -1.0;
  };
  // Settling ends the turn in the same frame (no ice froze); the banner
  // follows 0.1 s later, with the frame's flash and the sky of level 2.
  EXPECT_NEAR(at("ShowLevelUpEff 2"), settled + 0.1, 1.0 / 60 + 1e-6);
  EXPECT_EQ(at("ShowBoardFrameEff"), at("ShowLevelUpEff 2"));
  EXPECT_EQ(at("UpdateEffByLevel 1"), at("ShowLevelUpEff 2"));
  // A new game starts with the first level's sky.
  timed.clear();
  screen->RestartGame(false);
  EXPECT_GE(at("UpdateEffByLevel 0"), 0.0);
}

TEST_F(LooksOnScreenTest, TheRichestBoardCountsANewBestWithItsMascotConfettiAndStars) {
  struct Case {
    int score;
    const char* stars;
  };
  for (const Case& c : {Case{12000, "xing_5"}, Case{8000, "xing_3"}}) {
    SCOPED_TRACE(c.score);
    TearDown();
    SetUp();
    Constant::SceneVersion = "3";
    Node* dialog = OpenBoard(c.score, 500);
    ASSERT_NE(dialog, nullptr);
    auto* board = dialog->GetComponent<GameOverDialog>();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(dialog->Find("group")->ActiveSelf());
    std::vector<Label*> watched = board->ScoreLabels();
    ASSERT_EQ(watched.size(), 3u);  // "scoreBlack", "scoreWhite", "score"
    watched.push_back(board->bestScore);
    Watch(0.3f, watched);
    Node* man = dialog->Find("groupObj/man");
    EXPECT_EQ(Playing(man), "GG_1");
    EXPECT_EQ(Playing(dialog->Find("groupNewBest/HG1")), "animation6");
    EXPECT_EQ(Playing(dialog->Find("groupNewBest/HG2")), "animation7");
    EXPECT_EQ(board->btnAgain->position, (Vec2{0, -560}));
    Watch(2.5f, watched);
    for (Label* label : board->ScoreLabels()) EXPECT_EQ(label->Text(), std::to_string(c.score));
    EXPECT_EQ(board->bestScore->Text(), std::to_string(c.score));
    EXPECT_EQ(Playing(dialog->Find("groupNewBest/HG1")), "animation4");
    EXPECT_TRUE(dialog->Find(std::string("groupNewBest/title_score/") + c.stars)->ActiveSelf());
    EXPECT_TRUE(board->AgainShown());
    EXPECT_EQ(Playing(dialog->Find("btnAgain/btnFx")), "btnPlayAgain");
    // The mascot's show: the fall, a sigh, then the sad idle with a sigh every 8 s.
    EXPECT_EQ(Playing(man), "GG_daiji");
    Watch(8.0f, {});
    EXPECT_EQ(Playing(man), "GG_daiji1");
    EXPECT_EQ(Playing(dialog->Find("btnAgain/btnFx")), "btnPlayAgainBreath");
  }
}

TEST_F(LooksOnScreenTest, TheOtherLooksPopTheirStarsAndNeverCountDown) {
  Constant::SceneVersion = "2";
  Node* dialog = OpenBoard(4500, 4000);
  ASSERT_NE(dialog, nullptr);
  auto* board = dialog->GetComponent<GameOverDialogA>();
  ASSERT_NE(board, nullptr);
  Node* stars = board->groupObj->Child(0);
  ASSERT_NE(stars, nullptr);
  EXPECT_NE(stars->GetComponent<GameOverDogGroup>(), nullptr);
  EXPECT_EQ(stars->position, (Vec2{0, 550}));
  EXPECT_TRUE(stars->Find("textNewBest1")->ActiveSelf());
  Watch(0.2f, {board->newBestScore, board->bestScore});
  EXPECT_EQ(Playing(stars->Find("star1")), "star");
  EXPECT_EQ(Playing(stars->Find("star2")), "");
  Watch(0.2f, {board->newBestScore, board->bestScore});
  EXPECT_EQ(Playing(stars->Find("star2")), "star");  // two stars for 4500
  EXPECT_EQ(Playing(stars->Find("star3")), "");
  Watch(1.5f, {board->newBestScore, board->bestScore});
  EXPECT_EQ(board->newBestScore->Text(), "4500");
  EXPECT_EQ(Playing(stars->Find("star3")), "");
  EXPECT_TRUE(board->AgainShown());
}

}  // namespace
}  // namespace gemglide
