// Start-up of the player's store: the folder is made, the store installed
// and the profile and counters loaded from it; a folder that cannot be used
// stops start-up with an error naming it.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/TempFolder.h"
#include "app/StartUp.h"
#include "data/Constant.h"
#include "data/Log.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/StoreKeys.h"

namespace gemglide {
namespace {

// Constant, Player and ManagerLocalData are reached through static calls, so their state outlives
// a test. SetUp resets all three, or one test's scores could show up in the next.
class OpenProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([](LogLevel, const std::string&, const std::string&) {});
    Constant::ResetToDefaults();
    Player::ResetState();
    ManagerLocalData::ResetState();
  }
  void TearDown() override {
    // Closed here because the temp member is destroyed only after TearDown, so the store is let go
    // before its folder object ends.
    CloseProfile();
    Log::SetSink(nullptr);
  }
  testing::TempFolder temp;
};

TEST_F(OpenProfileTest, ProfileAndCountersComeBackAfterARestart) {
  // Neither new nor folder exists yet, so start-up has to make both levels.
  const auto folder = temp / "new/folder";
  ASSERT_TRUE(OpenProfile(folder.string()).ok);
  ASSERT_TRUE(Constant::GameStatusData);
  EXPECT_EQ(*Constant::GameStatusData, GameStatus{});
  Player::SetCurScore(1200);
  Player::SetBestScore(3400);
  Constant::GameStatusData->SlideNumber = 3;
  Player::SaveGameStatusData();
  CloseProfile();

  // Wipes the values in memory, so that the 1200, 3400 and 3 expected below can come only from the
  // store.
  Player::ResetState();
  Constant::GameStatusData = nullptr;
  ASSERT_TRUE(OpenProfile(folder.string()).ok);
  EXPECT_EQ(Player::GetCurScore(), 1200);
  EXPECT_EQ(Player::GetBestScore(), 3400);
  ASSERT_TRUE(Constant::GameStatusData);
  EXPECT_EQ(Constant::GameStatusData->SlideNumber, 3);
}

TEST_F(OpenProfileTest, FolderThatCannotBeMadeStopsStartUp) {
  // A regular file sits where a parent folder is needed, so making file/data fails for every user,
  // root included.
  std::ofstream(temp / "file") << "x";
  const auto folder = temp / "file/data";
  const TaskResult result = OpenProfile(folder.string());
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(folder.string()), std::string::npos) << result.error;
}

TEST_F(OpenProfileTest, DamagedStoreStartsAnEmptyProfile) {
  std::ofstream(temp / "profile.sqlite") << "scribbled over by something else, not a database";
  ASSERT_TRUE(OpenProfile(temp.Path().string()).ok);
  EXPECT_EQ(Player::GetBestScore(), 0);
  Player::SetBestScore(10);
  EXPECT_TRUE(ManagerLocalData::SaveData());
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path())) {
    // rfind with position 0 matches at the start of the name only, so this counts names that begin
    // with the prefix.
    files += entry.path().filename().string().rfind("profile.sqlite.damaged-", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace gemglide
