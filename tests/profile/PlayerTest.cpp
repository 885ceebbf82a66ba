// The player's profile: loading, scores and flags, the rating gate, star
// thresholds, the guided game's tables, day statistics, tips and props.
#include "profile/Player.h"

#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "profile/StoreKeys.h"

namespace gemglide {
namespace {

using PlayerTest = testing::ProfileTest;

// InitData only reads, so an empty profile stays empty in the store. The login day is -1 until
// AddLoginDay has run, which sets it apart from day 0, the day of the first launch.
TEST_F(PlayerTest, FirstLaunchLoadsInitialValuesAndWritesNothing) {
  Player::InitData();
  const PlayerState& s = Player::State();
  EXPECT_EQ(Player::GetCurScore(), 0);
  EXPECT_EQ(Player::GetBestScore(), 0);
  EXPECT_EQ(s.newBestStatus, "no");
  EXPECT_EQ(s.secondChanceUsed, "no");
  EXPECT_FALSE(Player::IsNewBestStatus());
  EXPECT_FALSE(Player::IsSecondChanceUsed());
  EXPECT_EQ(Player::GetLoginDay(), -1);
  EXPECT_TRUE(Player::IsInGuide());
  EXPECT_EQ(Player::GetGuideStep(), 0);
  EXPECT_EQ(Player::GetGuideNextHangIndex(), 0);
  EXPECT_TRUE(Player::ShouldShowIceTip());
  EXPECT_TRUE(Player::ShouldShowStoneTip());
  EXPECT_FALSE(s.propsData);  // props are switched off by default
  EXPECT_TRUE(store->writes.empty());
}

// The presence of "SCORE_CUR" decides whether the stored scores, totals and flags are read at all.
// Without it the best score 500 and the 7 rounds read as 0; once 120 is stored under it, the next
// InitData loads them both.
TEST_F(PlayerTest, CurrentScoreGatesLoadingOfTheScoresAndFlags) {
  ManagerLocalData::SetIntData(StoreKey::ScoreBest, 500);
  ManagerLocalData::SetIntData(StoreKey::TotalRound, 7);
  Player::InitData();
  EXPECT_EQ(Player::GetBestScore(), 0);  // a store edited by hand: no "SCORE_CUR"
  EXPECT_EQ(Player::GetTotalRound(), 0);

  Player::ResetState();
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 120);
  ManagerLocalData::SetStringData(StoreKey::SecondChanceUsed, "yes");
  ManagerLocalData::SetIntData(StoreKey::TotalScore, 9000);
  ManagerLocalData::SetIntData(StoreKey::IceTipGuide, 1);
  Player::InitData();
  EXPECT_EQ(Player::GetCurScore(), 120);
  EXPECT_EQ(Player::GetBestScore(), 500);
  EXPECT_EQ(Player::GetTotalRound(), 7);
  EXPECT_EQ(Player::GetTotalScore(), 9000);
  EXPECT_TRUE(Player::IsSecondChanceUsed());
  EXPECT_EQ(Player::State().newBestStatus, "");  // absent key, read as ""
  EXPECT_FALSE(Player::ShouldShowIceTip());
  EXPECT_TRUE(Player::ShouldShowStoneTip());
}

TEST_F(PlayerTest, LoadingResumesTheGuideAtItsScriptedRow) {
  ManagerLocalData::SetStringData(StoreKey::Guide, R"({"step":2,"end":false})");
  Player::InitData();
  EXPECT_EQ(Player::GetGuideStep(), 2);
  // The row comes from the step: step 2 starts at row 3, and one advance leads to row 4.
  EXPECT_EQ(Player::GetGuideNextHangIndex(), 3);
  Player::AddGuideStepNextHangIndex();
  EXPECT_EQ(Player::GetGuideNextHangIndex(), 4);
}

TEST_F(PlayerTest, PropsAreLoadedOnlyWhenSwitchedOn) {
  ManagerLocalData::SetIntData(StoreKey::Gold, 40);
  ManagerLocalData::SetStringData(StoreKey::PropData, R"({"prop1":2})");
  Player::InitData();
  EXPECT_EQ(Player::GetGold(), 0);
  EXPECT_EQ(Player::GetPropNumById("prop1"), 0);

  Constant::PropSwitch = true;
  // A second InitData is enough to pick up the props; the profile need not be reset first. An id
  // absent from the record counts as 0.
  Player::InitData();
  EXPECT_EQ(Player::GetGold(), 40);
  EXPECT_EQ(Player::GetPropNumById("prop1"), 2);
  EXPECT_EQ(Player::GetPropNumById("prop3"), 0);
}

TEST_F(PlayerTest, BestScoreIsOnlyEverRaised) {
  Player::InitData();
  Player::SetBestScore(300);
  for (int lowerOrEqual : {300, 299, 0, -5}) {
    Player::SetBestScore(lowerOrEqual);
    EXPECT_EQ(Player::GetBestScore(), 300);
  }
  // One write for five calls: a score that is not higher leaves the store alone as well as the
  // value in memory.
  EXPECT_EQ(store->writes[StoreKey::ScoreBest], 1);
  Player::SetBestScore(301);
  EXPECT_EQ(Player::GetBestScore(), 301);
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::ScoreBest), 301);
}

TEST_F(PlayerTest, FlagsAndScoresAreWrittenAsTheyChange) {
  Player::InitData();
  Player::SetCurScore(250);
  Player::NewBestStatus();
  Player::UseSecondChance();
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::ScoreCur), 250);
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::NewBestStatus), "yes");
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::SecondChanceUsed), "yes");
  // Each call adds the current score, so two calls at 250 make the 500 expected below.
  Player::AddTotalScore();
  Player::AddTotalScore();
  Player::AddTotalRound();
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::TotalScore), 500);
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::TotalRound), 1);
  Player::ResetNewBestStatus();
  Player::ResetSecondChanceUsed();
  EXPECT_FALSE(Player::IsNewBestStatus());
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::SecondChanceUsed), "no");
}

// The prompt is due at round 5 and then every 10 rounds, so 15 and 25 qualify and 6 does not. A
// stored record can still hold it back: 35 would be due, but not after three showings or once the
// player has rated.
TEST_F(PlayerTest, RatingGate) {
  struct Case {
    int totalRound;
    const char* rate;  // stored "RATE", or "" for none
    bool expected;
  };
  const Case cases[] = {
      {0, "", false},
      {4, "", false},
      {5, "", true},
      {6, "", false},
      {15, "", true},
      {25, "", true},
      {15, R"({"rate":false,"count":1,"showRound":[15]})", false},  // not twice at one round count
      {25, R"({"rate":false,"count":1,"showRound":[15]})", true},
      {35, R"({"rate":false,"count":3,"showRound":[5,15,25]})", false},  // shown three times
      {35, R"({"rate":true,"count":1,"showRound":[5]})", false},        // already rated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.totalRound) + " " + c.rate);
    Player::ResetState();
    ManagerLocalData::DeleteAll();
    // Without this key InitData would not load the round total, and the cases that expect true
    // would fail.
    ManagerLocalData::SetIntData(StoreKey::ScoreCur, 0);
    ManagerLocalData::SetIntData(StoreKey::TotalRound, c.totalRound);
    if (*c.rate) ManagerLocalData::SetStringData(StoreKey::Rate, c.rate);
    Player::InitData();
    EXPECT_EQ(Player::ShouldShowRate(), c.expected);
  }
}

TEST_F(PlayerTest, RatingGateWithoutARepeatInterval) {
  // An interval of 0 means no repeats: only round 5 qualifies, and 15, which is due with the
  // default interval, no longer is.
  Constant::RateDeltaRound = 0;
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 0);
  for (int total : {4, 5, 6, 15}) {
    Player::ResetState();
    ManagerLocalData::SetIntData(StoreKey::TotalRound, total);
    Player::InitData();
    EXPECT_EQ(Player::ShouldShowRate(), total == 5) << total;
  }
}

TEST_F(PlayerTest, RatingPromptIsCountedUpToItsMaximum) {
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 0);
  ManagerLocalData::SetIntData(StoreKey::TotalRound, 5);
  Player::InitData();
  // Five calls stop at the maximum of 3, and the two extra ones write nothing. The call does not
  // check for a repeated round, so 5 is listed three times; ShouldShowRate is what refuses a
  // second showing at one round count.
  for (int i = 0; i < 5; ++i) Player::AddShowRateCount();
  EXPECT_EQ(Player::GetShowRateCount(), 3);
  const auto rate = ManagerLocalData::GetTableData<RateData>(StoreKey::Rate);
  ASSERT_TRUE(rate);
  EXPECT_EQ(rate->showRound, (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(store->writes[StoreKey::Rate], 3);
  EXPECT_FALSE(Player::ShouldShowRate());

  Player::SetAlreadyRate();
  EXPECT_TRUE(ManagerLocalData::GetTableData<RateData>(StoreKey::Rate)->rate);
}

TEST_F(PlayerTest, DamagedRecordStartsFreshAndIsLoggedOnce) {
  ManagerLocalData::SetStringData(StoreKey::Rate, "{not json");
  ManagerLocalData::SetIntData(StoreKey::ScoreCur, 0);
  ManagerLocalData::SetIntData(StoreKey::TotalRound, 5);
  Player::InitData();
  // The unreadable text is treated like a missing record, so the count is 0 and round 5 is due as
  // for a new player.
  EXPECT_EQ(Player::GetShowRateCount(), 0);
  EXPECT_TRUE(Player::ShouldShowRate());
  Player::InitData();  // reads it again: no second message
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"RATE\""), std::string::npos);

  Player::AddShowRateCount();  // the fresh record replaces the damaged text
  EXPECT_EQ(ManagerLocalData::GetTableData<RateData>(StoreKey::Rate)->count, 1);
}

TEST_F(PlayerTest, StarThresholds) {
  // A score earns the stars of the highest threshold it reaches: 11999 falls short of 12000 and
  // stays at 2. A score below the lowest threshold, such as -1, gets 3.
  const std::pair<int, int> cases[] = {{0, 1}, {3999, 1}, {4000, 2}, {11999, 2}, {12000, 3}, {900000, 3}, {-1, 3}};
  for (const auto& [score, stars] : cases) EXPECT_EQ(Player::ScoreToStar(score), stars) << score;

  // The new text takes effect without a reset, unlike the guide table, and the space after the
  // comma is accepted. The result for a score below the list stays 3 even though there are only
  // two thresholds.
  Constant::ScoreToStar = "100, 200";
  EXPECT_EQ(Player::ScoreToStar(150), 1);
  EXPECT_EQ(Player::ScoreToStar(200), 2);
  EXPECT_EQ(Player::ScoreToStar(50), 3);  // below every threshold
}

TEST_F(PlayerTest, GuideStepsOfEachVersion) {
  using Steps = std::vector<std::optional<GuideStep>>;
  // Reads from index -1 to count - 1, so read(5) returns six entries. The first and last probe
  // just outside the table, where there must be no step.
  const auto read = [](int count) {
    Steps steps;
    for (int i = -1; i < count; ++i) steps.push_back(Player::GetGuideStepData(i));
    return steps;
  };
  EXPECT_EQ(read(5), (Steps{std::nullopt, GuideStep{11, 5}, GuideStep{8, 2}, GuideStep{36, 27}, GuideStep{12, 5},
                            std::nullopt}));

  // The table is kept once built, so without this reset the new version would have no effect.
  Player::ResetState();
  Constant::GuideVersion = "new";
  EXPECT_EQ(read(4), (Steps{std::nullopt, GuideStep{11, 5}, GuideStep{0, 2}, GuideStep{27, 30}, std::nullopt}));

  Player::ResetState();
  Constant::GuideVersion = "other";
  // A version with no table of its own yields no steps, not those of the default version.
  EXPECT_EQ(read(1), (Steps{std::nullopt, std::nullopt}));
}

TEST_F(PlayerTest, GuideTableIsBuiltOnceFromTheVersionAtFirstUse) {
  ASSERT_TRUE(Player::GetGuideStepData(3));
  // The "new" table has no step 3, so still getting the default version's {12, 5} proves that the
  // first table is kept.
  Constant::GuideVersion = "new";
  EXPECT_EQ(Player::GetGuideStepData(3), (GuideStep{12, 5}));
}

TEST_F(PlayerTest, GuideRowStarts) {
  // Steps 0 to 3 have their own starting rows; a step outside that range, negative or too large,
  // gives 100.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 7}, {4, 100}, {-1, 100}, {99, 100}};
  for (const auto& [step, row] : cases) EXPECT_EQ(Player::GetGuideStepHangStartIndex(step), row) << step;
}

TEST_F(PlayerTest, GuideEndsOnceEveryStepIsDone) {
  Player::InitData();
  for (int i = 0; i < 4; ++i) Player::CompleteGuide();
  Player::GuideEnd();
  EXPECT_TRUE(Player::IsInGuide());  // the table was never asked for, so nothing ends

  // Called only for its side effect: it builds the step table, against which GuideEnd measures the
  // completed steps. The four completions made before it still count.
  Player::GetGuideStepData(0);
  Player::GuideEnd();
  EXPECT_FALSE(Player::IsInGuide());
  const auto guide = ManagerLocalData::GetTableData<GuideData>(StoreKey::Guide);
  ASSERT_TRUE(guide);
  EXPECT_EQ(*guide, (GuideData{4, true}));
}

TEST_F(PlayerTest, GuideDoesNotEndBeforeTheLastStep) {
  Player::InitData();
  Player::GetGuideStepData(0);
  // Three of four steps are done, so GuideEnd must change nothing, yet the progress made so far is
  // already in the store.
  for (int i = 0; i < 3; ++i) Player::CompleteGuide();
  Player::GuideEnd();
  EXPECT_TRUE(Player::IsInGuide());
  EXPECT_EQ(ManagerLocalData::GetTableData<GuideData>(StoreKey::Guide), (GuideData{3, false}));
}

TEST_F(PlayerTest, DayStatistics) {
  Player::InitData();
  EXPECT_EQ(Player::GetStepAverage(), 0);  // no games today
  // The average is rounded to the nearest whole number, not cut off: 3 / 2 = 1.5 gives 2, 5 / 3 =
  // 1.67 gives 2 and 4 / 3 = 1.33 gives 1.
  const std::pair<std::vector<int>, int> averages[] = {{{4}, 4}, {{1, 2}, 2}, {{1, 2, 2}, 2}, {{1, 1, 2}, 1}};
  for (const auto& [steps, average] : averages) {
    // Steps add up over the day, so both the stored record and the profile in memory are cleared,
    // or one case would count into the next average.
    ManagerLocalData::ClearData(StoreKey::Login);
    Player::ResetState();
    for (int step : steps) Player::AddDayStep(step);
    EXPECT_EQ(Player::GetStepAverage(), average);
  }
  ManagerLocalData::ClearData(StoreKey::Login);
  Player::ResetState();
  Player::UpdateDayBestScore(700);
  Player::UpdateDayBestScore(600);
  Player::AddDayRound();
  EXPECT_EQ(Player::GetDayBestScore(), 700);
  EXPECT_EQ(Player::GetDayRound(), 1);
  const auto login = ManagerLocalData::GetTableData<LoginData>(StoreKey::Login);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->dayBestScore, 700);
  EXPECT_EQ(login->dayRound, 1);
}

TEST_F(PlayerTest, PlayTimeAndNewBestRounds) {
  Player::UpdateLeftInningTime(1.5f);
  Player::UpdateLeftInningTime(2.0f);
  // Each call adds to the stored time: 1.5 + 2.0 = 3.5.
  EXPECT_FLOAT_EQ(ManagerLocalData::GetFloatData(StoreKey::LeftInningTime), 3.5f);

  // Without new-best status the call does nothing and does not even create the key. Once the
  // status is set, each call adds one.
  Player::UpNewBsetRound();
  EXPECT_FALSE(ManagerLocalData::HaveData(StoreKey::NewBestRound));
  Player::NewBestStatus();
  Player::UpNewBsetRound();
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::NewBestRound), 1);
  Player::UpNewBsetRound();
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::NewBestRound), 2);
}

// The tips are marked without InitData having run, so the flags must take effect in memory and in
// the store by themselves.
TEST_F(PlayerTest, TipsAreRememberedInTheStore) {
  Player::SetAlreadyShowIceTip();
  Player::SetAlreadyStoneTip();
  EXPECT_FALSE(Player::ShouldShowIceTip());
  EXPECT_FALSE(Player::ShouldShowStoneTip());
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::IceTipGuide), 1);
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::StoneTipGuide), 1);
}

TEST_F(PlayerTest, PropCountIsWrittenAndFlushed) {
  // The switch has to be on before InitData, which otherwise skips the props.
  Constant::PropSwitch = true;
  Player::InitData();
  Player::UpdatePropNumById("prop2", 3);
  // Compared as parsed JSON, so spacing in the stored text does not matter.
  EXPECT_EQ(nlohmann::json::parse(ManagerLocalData::GetStringData(StoreKey::PropData)),
            nlohmann::json::parse(R"({"prop2":3})"));
  EXPECT_EQ(store->flushes, 1);
  // The number replaces the old count and is not added to it: 3 followed by 1 leaves 1.
  Player::UpdatePropNumById("prop2", 1);
  EXPECT_EQ(Player::GetPropNumById("prop2"), 1);
  Player::SetGold(12);
  EXPECT_EQ(ManagerLocalData::GetIntData(StoreKey::Gold), 12);
}

}  // namespace
}  // namespace gemglide
