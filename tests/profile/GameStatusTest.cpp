// The per-game counters' stored form: the exact member names and initial
// values, a full round trip, records that lack members, and damaged records.
#include "profile/GameStatus.h"

#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "profile/StoreKeys.h"

namespace gemglide {
namespace {

using GameStatusTest = testing::ProfileTest;

// A value unlike the initial one, different for each member.
int Changed(int init, int n) { return init + 100 + n; }
// A quarter is exact in binary, so the value can be compared for equality after its trip through
// JSON.
float Changed(float init, int n) { return init + 0.25f + static_cast<float>(n); }
// A bool has only one other value, so the member's index goes unused.
bool Changed(bool init, int) { return !init; }
std::string Changed(const std::string&, int n) { return "success" + std::to_string(n); }

GameStatus EveryMemberChanged() {
  GameStatus s;
  int n = 0;
// The field list expands this once for each member, so a member added to the list is covered
// without a change here. The type of the member picks the Changed overload, and n gives each one
// its own number.
#define GEMGLIDE_CHANGE_MEMBER(type, name, init) s.name = Changed(s.name, n++);
  GEMGLIDE_GAME_STATUS_FIELDS(GEMGLIDE_CHANGE_MEMBER)
#undef GEMGLIDE_CHANGE_MEMBER
  return s;
}

TEST_F(GameStatusTest, FreshRecordSerialisesWithItsInitialValues) {
  const nlohmann::json j = GameStatus{};
  // Adding or removing a stored member changes this count, so the number has to be updated
  // together with the field list.
  ASSERT_EQ(j.size(), 58u);
  EXPECT_EQ(j.at("IsFirstGetBestScorePreGame"), true);
  EXPECT_EQ(j.at("videoReward"), "null");  // the text, not a JSON null
  EXPECT_TRUE(j.at("videoReward").is_string());
  EXPECT_TRUE(j.at("InningTime").is_number_float());
  for (const auto& [name, value] : j.items()) {
    if (name == "IsFirstGetBestScorePreGame" || name == "videoReward") continue;
    // Both comparisons are needed, since a JSON false does not equal the number 0, while an
    // integer 0 and a float 0.0 do compare equal.
    EXPECT_TRUE(value == 0 || value == false) << name << " = " << value;
  }
  // A handful of exact names the rules and the achievement board read.
  for (const char* name : {"SlideNumber", "DWAD_REMAINING_STEP", "b421_Clk", "clearTypeC", "continueClk",
                           "SpecialBlueSplitShake", "ScoreWhenSpecialGoldClear"}) {
    EXPECT_TRUE(j.contains(name)) << name;
  }
}

TEST_F(GameStatusTest, EveryMemberSurvivesTheStore) {
  Constant::GameStatusData = std::make_shared<GameStatus>(EveryMemberChanged());
  Player::SaveGameStatusData();
  const auto loaded = ManagerLocalData::GetTableData<GameStatus>(StoreKey::GameStatus);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, *Constant::GameStatusData);
  // Guards the test itself: had the helper changed nothing, a load that returned only initial
  // values would pass the comparison above.
  EXPECT_NE(*loaded, GameStatus{});
}

TEST_F(GameStatusTest, MissingMembersLoadWithTheirInitialValues) {
  // Two known members and one the record does not have: the unknown one is ignored and does not
  // make the record count as damaged.
  ManagerLocalData::SetStringData(StoreKey::GameStatus, R"({"SlideNumber":3,"Combo7Tip":true,"Unknown":1})");
  const auto loaded = ManagerLocalData::GetTableData<GameStatus>(StoreKey::GameStatus);
  ASSERT_TRUE(loaded);
  GameStatus expected;
  expected.SlideNumber = 3;
  expected.Combo7Tip = true;
  EXPECT_EQ(*loaded, expected);
  EXPECT_EQ(loaded->videoReward, "null");
  EXPECT_TRUE(loaded->IsFirstGetBestScorePreGame);

  ManagerLocalData::SetStringData(StoreKey::GameStatus, "{}");
  EXPECT_EQ(ManagerLocalData::GetTableData<GameStatus>(StoreKey::GameStatus), GameStatus{});
}

TEST_F(GameStatusTest, DamagedRecordReadsAsNoRecordAndIsLoggedOnce) {
  // Covers members of the wrong type, valid JSON that is not an object, and text that breaks off
  // early. A single bad member rejects the whole record instead of falling back to that member's
  // initial value.
  for (const char* text : {R"({"SlideNumber":"3"})", R"({"videoReward":null})", R"({"IsRestart":1})",
                           R"({"InningTime":"0.5"})", "[1,2]", "\"text\"", "{\"SlideNumber\":", "null"}) {
    SCOPED_TRACE(text);
    ManagerLocalData::ResetState();
    warnings.clear();
    ManagerLocalData::SetStringData(StoreKey::GameStatus, text);
    EXPECT_FALSE(ManagerLocalData::GetTableData<GameStatus>(StoreKey::GameStatus));
    // The second read is what shows that the message is not repeated.
    EXPECT_FALSE(ManagerLocalData::GetTableData<GameStatus>(StoreKey::GameStatus));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("GAME_STATUS"), std::string::npos);
  }
}

TEST_F(GameStatusTest, SavingWithoutARecordWritesNothing) {
  // With no record in memory, saving must neither fail nor store a "null" text or a default record
  // under the key.
  Constant::GameStatusData = nullptr;
  Player::SaveGameStatusData();
  EXPECT_FALSE(ManagerLocalData::HaveData(StoreKey::GameStatus));
}

}  // namespace
}  // namespace gemglide
