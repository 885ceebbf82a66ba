#include "gameplay/PlayScreenFixture.h"
#include "gameplay/dialogs/GameOverDialogA.h"
#include "gameplay/HostServices.h"
#include "presentation/effects/TopMask.h"
#include "profile/Statistics.h"
#include "profile/Achievement.h"

namespace gemglide {
namespace {

using test::SetBoard;

using TurnTest = test::PlayScreenTest;

TEST_F(TurnTest, AQuietMoveRaisesOneRowAndTheNextPassFollowsAfterTheRise) {
  Tables(1, 1);
  QueueQuietRows(2);
  Board({"aa......"});
  screen->MoveEnd(MoveData{2, 0, 0}, nullptr, false, true);
  EXPECT_FALSE(Player::UserCanMove());
  EXPECT_TRUE(Heard("userMove"));
  EXPECT_TRUE(Heard("blockUp"));
  EXPECT_EQ(Blocks::GetHangNum(), 2);  // risen at once by the stable first pass
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 1);
  ExpectItemsMatchModel();
  // The next pass comes UpAnimTime + UpEndWaitTime (0.23 s, 14 frames)
  // later and settles the turn.
  const int frames = FramesUntilInput();
  EXPECT_GE(frames, 14);
  EXPECT_LE(frames, 16);
  EXPECT_EQ(screen->StepScore(), 0);  // no row cleared
  // The settled turn is on disk.
  EXPECT_TRUE(ManagerLocalData::HaveData("BLOCKS_DATA"));
  EXPECT_TRUE(ManagerLocalData::HaveData("GAME_STATUS"));
}

TEST_F(TurnTest, RowsClearedInOnePassDoubleEachTime) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    int iceAt;  // -1: none
    int score;
    int combo;
  };
  const Case cases[] = {
      {"one row", {"aabbccdd"}, -1, 8, 0},
      {"three rows: 1x, 2x, 4x", {"aabbccdd", "abcdabcd", "aaaabbbb"}, -1, 8 + 16 + 32, 2},
      {"an ice block doubles the pass", {"aabbccdd", "abcdabcd"}, 0, (8 + 16) * 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player::SetCurScore(0);
    Tables(1, 0);
    QueueQuietRows(2);
    Board(c.board);
    if (c.iceAt >= 0) (*Blocks::GetBlockDataByIndex(c.iceAt))[BlockKey::Ice] = 2;
    screen->UpdateScoreUi(false);
    sounds.clear();
    screen->MoveEnd(std::nullopt, nullptr, false, true);
    // Falls and clear detection, then the scoring stage 0.17 + 0.25 s later.
    Frames(26);
    EXPECT_EQ(Player::GetCurScore(), c.score);
    EXPECT_EQ(screen->ClearCombo(), c.combo);
    EXPECT_TRUE(Heard("clear_1"));
    ASSERT_GE(FramesUntilInput(), 0);
    if (c.iceAt >= 0) {
      EXPECT_TRUE(Blocks::HaveBlock(c.iceAt));  // the frozen block stays, thawed
      EXPECT_NE(screen->GetBlockItemByPosIndex(c.iceAt), nullptr);
    }
    ExpectItemsMatchModel();
    screen->RemoveAllBlockItems();
  }
}

TEST_F(TurnTest, SpecialBlocksScoreTheirMultiplier) {
  struct Case {
    BlockSpecial special;
    int score;
  };
  for (const Case& c : {Case{BlockSpecial::Stone, 6 + 2 * 4}, Case{BlockSpecial::Bronze, 6 + 2 * 2},
                        Case{BlockSpecial::Rainbow, 6 + 2 * 2}}) {
    SCOPED_TRACE(static_cast<int>(c.special));
    Player::SetCurScore(0);
    Tables(1, 0);
    QueueQuietRows(2);
    SetBoard({"aabbccdd"});
    (*Blocks::GetBlockDataByIndex(2))[BlockKey::Special] = static_cast<int>(c.special);
    screen->CreateBlocks(Blocks::GetBlocksData(), false);
    screen->UpdateScoreUi(false);
    screen->MoveEnd(std::nullopt, nullptr, false, true);
    ASSERT_GE(FramesUntilInput(), 0);
    EXPECT_EQ(Player::GetCurScore(), c.score);
    screen->RemoveAllBlockItems();
  }
}

TEST_F(TurnTest, BlocksSplitByABronzeBlockGetTheirOwnItemsInEveryLook) {
  for (const char* version : {"", "1", "2", "3"}) {
    SCOPED_TRACE(version);
    Constant::SceneVersion = version;
    Tables(1, 0);
    QueueQuietRows(2);
    // The bronze pair in the full row splits the long block under it, which
    // stays where it is (nothing falls to rebuild the items by chance).
    SetBoard({"bbccddee", "aaaa.fff"});
    (*Blocks::GetBlockDataByIndex(10))[BlockKey::Special] = static_cast<int>(BlockSpecial::Bronze);
    screen->CreateBlocks(Blocks::GetBlocksData(), false);
    screen->MoveEnd(std::nullopt, nullptr, false, true);
    ASSERT_GE(FramesUntilInput(), 0);
    EXPECT_EQ(Constant::GameStatusData->SpecialBronze, 1);
    EXPECT_EQ(test::MapPicture(1), (std::vector<std::string>{"####.###"}));
    EXPECT_EQ(Blocks::GetBlockDataByIndex(0) ? (*Blocks::GetBlockDataByIndex(0))[BlockKey::Length] : 0, 2);
    ExpectItemsMatchModel();
    screen->RemoveAllBlockItems();
    Constant::GameStatusData = std::make_shared<GameStatus>();
  }
}

TEST_F(TurnTest, TheMovedBlockEarnsItsClearTypes) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    MoveData move;
    std::array<int, 5> types;  // A1, A2, B1, B2, C
    int score;
  };
  const Case cases[] = {
      {"falls one row into the gap it fills", {"......aa", "..bbccdd"}, {-6, 0, 14}, {1, 0, 0, 0, 0}, 8},
      {"stays in its row and the block it held up falls in", {"..bb....", ".aa.ccdd"}, {-1, 0, 1}, {0, 0, 1, 0, 0}, 8},
      // The single on the moved block drops two rows into the bottom row.
      {"lets another block clear a row it is not in", {".......y", "......xx", "aaaabbb."}, {-6, 0, 14},
       {0, 0, 0, 0, 1}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Constant::GameStatusData = std::make_shared<GameStatus>();
    Player::SetCurScore(0);
    Tables(1, 0);
    QueueQuietRows(2);
    Board(c.board);
    screen->UpdateScoreUi(false);
    screen->MoveEnd(c.move, nullptr, false, true);
    ASSERT_GE(FramesUntilInput(), 0);
    const GameStatus& counters = *Constant::GameStatusData;
    EXPECT_EQ((std::array<int, 5>{counters.clearTypeA, counters.clearTypeA2, counters.clearTypeB, counters.clearTypeB2,
                                  counters.clearTypeC}),
              c.types);
    EXPECT_EQ(Player::GetCurScore(), c.score);
    screen->RemoveAllBlockItems();
    ReadyQueue::ReadyBlocksData().clear();
  }
}

TEST_F(TurnTest, AFourRowComboCheersTheMascot) {
  Tables(1, 0);
  QueueQuietRows(2);
  Board({"aabbccdd", "abcdabcd", "aaaabbbb", "abbbbcdd"});
  screen->UpdateScoreUi(false);
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(Player::GetCurScore(), 8 + 16 + 32 + 64);
  EXPECT_TRUE(Did("ShowComboEff 3"));
  EXPECT_TRUE(Did("ShowManEffByName xingfen"));
  EXPECT_EQ(Constant::GameStatusData->HighComboNumber, 3);
  EXPECT_EQ(screen->ClearCombo(), -1);  // reset at the end of the turn
  EXPECT_EQ(screen->StepScore(), 1);
}

TEST_F(TurnTest, TheSecondClearingPassPlaysTheNextSound) {
  Tables(1, 0);
  QueueQuietRows(2);
  // Row 1 clears first; the block it held up then falls into the gap of
  // row 0, which clears in the next pass.
  Board({"....c...", "ddddeeee", "aaaa.bbb"});
  screen->UpdateScoreUi(false);
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"clear_1", "clear_2"}));
  EXPECT_EQ(Player::GetCurScore(), 8 + 8);
  EXPECT_EQ(Constant::GameStatusData->ComboNumber, 1);
}

TEST_F(TurnTest, ATopRowBlockEndsTheGame) {
  Constant::SceneVersion = "3";
  std::vector<std::string> reports;
  Statistics::SetSink([&reports](const std::string& op, const std::string&, const nlohmann::json&) { reports.push_back(op); });
  auto& topMask = Scene::Root().AddChild("topMask").AddComponent<TopMask>();
  Tables(1, 0);
  QueueQuietRows(2);
  Board(std::vector<std::string>(10, "a......."));
  Player::SetCurScore(50);
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  EXPECT_TRUE(ManagerLocalData::HaveData("BLOCKS_DATA"));  // saved before anything shows
  EXPECT_TRUE(Constant::GameStatusData->continueShould);
  EXPECT_FALSE(Constant::GameStatusData->videoReady);  // no advert is loaded
  EXPECT_TRUE(Heard("gameOver"));
  // The grey-out runs from the top row down, then the game-over board opens.
  Frames(60);
  EXPECT_TRUE(Did("ShowBlockItemGrayEff 72"));
  EXPECT_FALSE(Did("ShowBlockItemGrayEff 0"));
  Frames(60);
  EXPECT_TRUE(Did("ShowBlockItemGrayEff 0"));
  Node* dialog = ManagerDialog::IsExistDialog("GameOverDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(Player::UserCanMove());  // input stays locked
  // The score counts up, the best is banked and the board deleted.
  dialog->RunUpdate(0.0f);
  Frames(150);
  auto* gameOver = dialog->GetComponent<GameOverDialog>();
  ASSERT_NE(gameOver, nullptr);
  EXPECT_EQ(gameOver->curScore->Text(), "50");
  // The board on screen, every layer of the score text counted.
  EXPECT_EQ(gameOver->curScore, dialog->Find("group/title_score/scoreBlack/score")->GetComponent<Label>());
  for (Label* layer : gameOver->ScoreLabels()) EXPECT_EQ(layer->Text(), "50");
  EXPECT_TRUE(gameOver->AgainShown());
  EXPECT_EQ(Player::GetBestScore(), 50);
  EXPECT_FALSE(ManagerLocalData::HaveData("BLOCKS_DATA"));
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "SendGameOverData"), 1);
  EXPECT_TRUE(topMask.IsHiding());  // the board covers the top bar's light
  // "again" starts a new game.
  gameOver->OnBtnClk("again");
  EXPECT_EQ(ManagerDialog::IsExistDialog("GameOverDialog"), nullptr);
  EXPECT_FALSE(topMask.IsHiding());
  Statistics::SetSink(nullptr);
  EXPECT_EQ(Player::GetCurScore(), 0);
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_LT(Blocks::GetHangNum(), 10);
}

TEST_F(TurnTest, TheOtherLooksShowStarsAndTheAchievementBoard) {
  Constant::SceneVersion = "2";
  std::vector<std::string> told;
  Statistics::SetSink([&told](const std::string& op, const std::string&, const nlohmann::json&) { told.push_back(op); });
  HostServices::Hooks hooks;
  hooks.vibratorStart = [&told](Vibration mode) { told.push_back("vibrate " + std::to_string(static_cast<int>(mode))); };
  HostServices::Set(hooks);
  Constant::AchievementSwitch = true;
  Tables(1, 0);
  QueueQuietRows(2);
  Board(std::vector<std::string>(10, "a......."));
  Player::SetCurScore(4500);  // two stars with the default thresholds 0, 4000, 12000
  Player::NewBestStatus();     // as the score panel marks it on passing the best
  Constant::GameStatusData->RemoveNumber = 30;
  Constant::GameStatusData->ComboNumber = 3;
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  Frames(110);
  Node* dialog = ManagerDialog::IsExistDialog("GameOverDialog");
  ASSERT_NE(dialog, nullptr);
  auto* board = dialog->GetComponent<GameOverDialogA>();
  ASSERT_NE(board, nullptr);
  dialog->RunUpdate(0.0f);
  EXPECT_FALSE(board->AgainShown());
  for (int i = 0; i < 60 * 5 && !board->AgainShown(); ++i) Frames(1);
  EXPECT_TRUE(board->AgainShown());  // after the stars and the board
  EXPECT_EQ(board->StarsShown(), 2);
  EXPECT_EQ(board->RowValue(0), "30");
  EXPECT_EQ(board->RowValue(2), "3");
  EXPECT_EQ(board->RowPercent(0), "25%");  // the shipped table: from 25 rows cleared, 25 %
  EXPECT_EQ(board->RowPercent(1), "1%");   // 0 frozen: the first row's percent
  EXPECT_EQ(Player::GetBestScore(), 4500);
  EXPECT_FALSE(board->bestScore->GetNode().ActiveSelf());  // the game's score alone, under the stars
  EXPECT_FLOAT_EQ(board->newBestScore->GetNode().position.y, 100.0f);
  // A new best vibrates once and the game's report goes out once.
  EXPECT_EQ(std::count(told.begin(), told.end(), "vibrate 6"), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), "SendGameOverData"), 1);
  EXPECT_TRUE(board->Press("again"));
  EXPECT_EQ(ManagerDialog::IsExistDialog("GameOverDialog"), nullptr);
  Statistics::SetSink(nullptr);
  HostServices::Set({});
}

TEST_F(TurnTest, WithALoadedAdvertTheSecondChanceIsOfferedAndClearsTheBand) {
  Tables(1, 0);
  QueueQuietRows(2);
  Board(std::vector<std::string>(10, "a......."));
  Constant::SecondChanceEnabled = true;
  GamePlayDialog::SetRewardAdQuery([] { return true; });
  std::vector<RewardVideoPlayType> played;
  GamePlayDialog::SetRewardAdPlayer([&played](RewardVideoPlayType type) { played.push_back(type); });
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  EXPECT_TRUE(Constant::GameStatusData->videoReady);
  Frames(1);  // the offer's template arrives
  Node* offer = ManagerDialog::IsExistDialog("SecondChanceDialog");
  ASSERT_NE(offer, nullptr);
  offer->RunUpdate(0.0f);
  offer->GetComponent<SecondChanceDialog>()->OnBtnClk("playOn");
  EXPECT_EQ(played, std::vector<RewardVideoPlayType>{RewardVideoPlayType::SecondChance});
  EXPECT_EQ(ManagerDialog::IsExistDialog("SecondChanceDialog"), nullptr);
  // The advert layer answers later with a call into the screen.
  screen->SecondChanceResult(true);
  EXPECT_TRUE(Player::IsSecondChanceUsed());
  // Rows 3 to 6 go; the four blocks above fall, and play goes on.
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(Blocks::GetHangNum(), 6);
  EXPECT_EQ(Constant::GameStatusData->videoReward, "success");
  ExpectItemsMatchModel();
}

TEST_F(TurnTest, LettingTheOfferRunOutEndsTheGame) {
  struct Case {
    const char* version;
    float declinedAfter;  // seconds
  };
  // Scene version "3": a 1.2 s pause, then five ticks 4/3 s apart; the other
  // looks: the 0.5 s drop, then five numbers of a second each.
  for (const Case& c : {Case{"", 0.5f + 5 * 1.0f}, Case{"3", 1.2f + 5 * 4.0f / 3.0f}}) {
    SCOPED_TRACE(c.version);
    Constant::SceneVersion = c.version;
    Player::ResetSecondChanceUsed();
    ManagerDialog::DestroyDialog("GameOverDialog");
    Tables(1, 0);
    QueueQuietRows(2);
    Board(std::vector<std::string>(10, "a......."));
    Player::SetCurScore(1234);
    Constant::SecondChanceEnabled = true;
    GamePlayDialog::SetRewardAdQuery([] { return true; });
    screen->MoveEnd(std::nullopt, nullptr, false, true);
    Frames(1);  // the offer's template arrives
    Node* offer = ManagerDialog::IsExistDialog("SecondChanceDialog");
    ASSERT_NE(offer, nullptr);
    offer->RunUpdate(0.0f);
    EXPECT_EQ(offer->FindDeep("curScore")->GetComponent<Label>()->Text(), "1234");  // the dialog on screen
    int frames = 0;
    while (ManagerDialog::IsExistDialog("SecondChanceDialog") && frames < 60 * 10) {
      Frames(1);
      ++frames;
    }
    EXPECT_NEAR(static_cast<float>(frames) / 60.0f, c.declinedAfter, 0.1f);
    Frames(60 * 2);
    EXPECT_NE(ManagerDialog::IsExistDialog("GameOverDialog"), nullptr);
    EXPECT_FALSE(Player::IsSecondChanceUsed());
    screen->RemoveAllBlockItems();
  }
}

TEST_F(TurnTest, AClearedGoldBlockReplaysThePassWithItsColourClear) {
  Constant::SpecialGoldSwitch = true;
  Constant::SpecialGoldEffWeight = "1:0:0";  // every gold effect clears a colour
  GoldRowBoard();
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(Constant::GameStatusData->SpecialGoldShake, 1);
  EXPECT_EQ(Constant::GameStatusData->SpecialGold, 1);
  EXPECT_TRUE(Did("ShowClearSpecialEffGold 4 [8,10,12]"));  // the gold cell and the cells it cleared
  // The red singles went with the colour clear; the blue pair fell to row 0.
  EXPECT_EQ(test::MapPicture(2), (std::vector<std::string>{"........", "......##"}));
  ExpectItemsMatchModel();
  // Row 0 scored once, in the replay: 6 plain cells and the gold pair twice,
  // then the three red singles.
  EXPECT_EQ(Player::GetCurScore(), 6 + 2 * 2 + 3);
}

TEST_F(TurnTest, AMoveWithoutItsItemRebuildsTheItems) {
  Tables(1, 0);
  QueueQuietRows(2);
  SetBoard({"aa......"});  // the model has a block, the screen no items
  screen->MoveEnd(MoveData{2, 0, 0}, nullptr, false, true);
  EXPECT_TRUE(Blocks::HaveBlock(0));  // the move was not applied
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 0);
  ExpectItemsMatchModel();
}

TEST_F(TurnTest, TheBoardIsToppedUpToItsTarget) {
  Tables(1, 4);
  QueueQuietRows(2);
  Board({"a......."});
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(Blocks::GetHangNum(), 4);
  EXPECT_EQ(ReadyQueue::ReadyBlocksData().size(), 2u);  // one drawn per rise
  ExpectItemsMatchModel();
}

TEST_F(TurnTest, DangerShowsTheWarningFrame) {
  Tables(1, 0);
  QueueQuietRows(2);
  std::vector<std::string> board(9, "a.......");
  Board(board);
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_TRUE(effects->IsShowingDeadWarning());
}

}  // namespace
}  // namespace gemglide
