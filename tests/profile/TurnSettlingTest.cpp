// A turn is one step for the store: a game that ends before the turn
// settles stores the state before it, never part of it.
#include "ProfileFixture.h"
#include "profile/StoreKeys.h"

namespace gemglide {
namespace {

using TurnSettlingTest = testing::ProfileTest;

TEST_F(TurnSettlingTest, AnUnsettledTurnIsTakenBackOnTheWayOut) {
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 40);
  ManagerLocalData::SetStringData(StoreKey::BlocksData, "board after turn 1");
  ManagerLocalData::SaveData();  // turn 1 settled and saved

  ManagerLocalData::SetStringData(StoreKey::Guide, "step 2");  // the guided slide, just before the turn
  ManagerLocalData::BeginTurn();
  ManagerLocalData::BeginTurn();  // every pass begins it again
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 56);
  ManagerLocalData::SetStringData(StoreKey::NewBestStatus, "yes");  // absent before
  ManagerLocalData::SaveData();  // a save in the middle of the turn settles nothing
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 72);
  EXPECT_TRUE(ManagerLocalData::TurnOpen());

  EXPECT_TRUE(ManagerLocalData::SaveDataBeforeExit());
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::ScoreCur), 40);
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::BlocksData), "board after turn 1");
  EXPECT_FALSE(ManagerLocalData::HaveData(StoreKey::Guide));
  EXPECT_FALSE(ManagerLocalData::HaveData(StoreKey::NewBestStatus));
  EXPECT_FALSE(ManagerLocalData::TurnOpen());
}

TEST_F(TurnSettlingTest, ASettledTurnIsKept) {
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 40);
  ManagerLocalData::SaveData();
  ManagerLocalData::BeginTurn();
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 56);
  ManagerLocalData::SetStringData(StoreKey::BlocksData, "board after turn 2");
  ManagerLocalData::SettleTurn();
  ManagerLocalData::SetStringData(StoreKey::SoundOnOff, "off");  // between turns
  EXPECT_TRUE(ManagerLocalData::SaveDataBeforeExit());
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::ScoreCur), 56);
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::BlocksData), "board after turn 2");
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::SoundOnOff), "off");
}

}  // namespace
}  // namespace gemglide
