// Each game mode keeps the game in progress under its own keys; the normal
// game's keys are those of a profile that never saw another mode.
#include "ProfileFixture.h"
#include "profile/GameStatus.h"
#include "profile/StoreKeys.h"

namespace gemglide {
namespace {

using GameSlotTest = testing::ProfileTest;

TEST_F(GameSlotTest, AModeGameReadsAndWritesOnlyItsOwnKeys) {
  // The normal game as it was stored.
  Player::SetCurScore(120);
  ManagerLocalData::SetStringData(StoreKey::BlocksData, "normal board");
  ManagerLocalData::SetStringData(StoreKey::Guide, R"({"end":true,"step":4})");
  ManagerLocalData::SaveData();
  const std::map<std::string, PreferenceValue> normal = store->Values();

  ManagerLocalData::UseGameSlot(StoreKey::PracticeSlot);
  EXPECT_FALSE(ManagerLocalData::HaveData(StoreKey::BlocksData));
  Player::LoadGameScores();
  EXPECT_EQ(Player::GetCurScore(), 0);  // the practice slot holds no game yet
  EXPECT_FALSE(Player::IsNewBestStatus());
  Player::SetCurScore(30);
  Player::SetBestScore(30);
  Player::NewBestStatus();
  Constant::GameStatusData = std::make_shared<GameStatus>();
  Player::SaveGameStatusData();
  ManagerLocalData::SetStringData(StoreKey::BlocksData, "practice board");
  ManagerLocalData::ClearData(StoreKey::BlocksResume);
  // Keys outside the game in progress are shared by every mode.
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::Guide), R"({"end":true,"step":4})");
  EXPECT_EQ(ManagerLocalData::StoredKey(StoreKey::BlocksData), "PRACTICE_BLOCKS_DATA");
  EXPECT_EQ(ManagerLocalData::StoredKey(StoreKey::Guide), StoreKey::Guide);
  ManagerLocalData::SaveData();

  // Every key the normal game had is as it was; the practice game's are new.
  for (const auto& [key, value] : normal) {
    EXPECT_EQ(store->Get(key), value) << key;
  }
  for (const char* key : {"PRACTICE_SCORE_CUR", "PRACTICE_SCORE_BEST", "PRACTICE_NEW_BEST_STATUS",
                          "PRACTICE_GAME_STATUS", "PRACTICE_BLOCKS_DATA"}) {
    EXPECT_TRUE(store->Has(key)) << key;
  }

  // Back in the normal slot the normal game loads again.
  ManagerLocalData::UseGameSlot("");
  Player::LoadGameScores();
  EXPECT_EQ(Player::GetCurScore(), 120);
  EXPECT_EQ(Player::GetBestScore(), 0);
  // As at start-up, a best score without a current one reads as none.
  ManagerLocalData::ClearData(StoreKey::ScoreCur);
  ManagerLocalData::SetIntData(StoreKey::ScoreBest, 900);
  Player::LoadGameScores();
  EXPECT_EQ(Player::GetBestScore(), 0);
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::BlocksData), "normal board");
  ManagerLocalData::UseGameSlot(StoreKey::PracticeSlot);
  Player::LoadGameScores();
  EXPECT_EQ(Player::GetCurScore(), 30);
  EXPECT_EQ(Player::GetBestScore(), 30);
  EXPECT_TRUE(Player::IsNewBestStatus());
}

TEST_F(GameSlotTest, AnUnfinishedTurnInAModeIsTakenBackInThatMode) {
  ManagerLocalData::UseGameSlot(StoreKey::DailySlot);
  Player::SetCurScore(10);
  ManagerLocalData::SaveData();
  ManagerLocalData::BeginTurn();
  Player::SetCurScore(50);
  ManagerLocalData::SaveDataBeforeExit();
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::ScoreCur), 10);
  EXPECT_EQ(store->Get("DAILY_SCORE_CUR"), PreferenceValue{10});
  EXPECT_FALSE(store->Has(StoreKey::ScoreCur));
}

TEST_F(GameSlotTest, RestoredScoresAndCountersComeFromTheSlot) {
  ManagerLocalData::UseGameSlot(StoreKey::PracticeSlot);
  Constant::GameStatusData = std::make_shared<GameStatus>();
  Constant::GameStatusData->SlideNumber = 7;
  Player::SaveGameStatusData();
  Constant::GameStatusData->SlideNumber = 9;
  Player::LoadGameStatusData();
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 7);
  ManagerLocalData::UseGameSlot("");
  Player::LoadGameStatusData();
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 0);  // none stored: a fresh record

  Player::RestoreGameScores(300, true, true);
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::ScoreCur), 300);
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::NewBestStatus), "yes");
  EXPECT_TRUE(Player::IsSecondChanceUsed());
  Player::RestoreGameScores(200, false, false);
  EXPECT_FALSE(Player::IsNewBestStatus());
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::SecondChanceUsed), "no");
}

}  // namespace
}  // namespace gemglide
