// Numbers read back from the store are clamped to sane ranges on load, so
// no later sum or difference of them can overflow (the sanitizer build
// aborts on one), and a counter that would keep a game from ending cannot
// come back.
#include <limits>

#include "ProfileFixture.h"
#include "profile/GameStatus.h"
#include "profile/StoreKeys.h"
#include "profile/StoredRanges.h"

namespace gemglide {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kLongMax = std::numeric_limits<std::int64_t>::max();

using StoredRangesTest = testing::ProfileTest;

TEST_F(StoredRangesTest, ProfileNumbersAreClampedOnLoad) {
  struct Case {
    int stored;
    int score;  // what SCORE_CUR, SCORE_BEST load as
    int count;  // what TOTAL_ROUND, TOTAL_SCORE load as
  };
  for (const Case c : {Case{kIntMax, StoredRanges::MaxScore, StoredRanges::MaxCount}, Case{kIntMin, 0, 0},
                       Case{-1, 0, 0}, Case{1234, 1234, 1234}}) {
    SCOPED_TRACE(c.stored);
    Player::ResetState();
    for (const char* key : {StoreKey::ScoreCur, StoreKey::ScoreBest, StoreKey::TotalRound, StoreKey::TotalScore}) {
      store->Set(key, c.stored);
    }
    Player::InitData();
    EXPECT_EQ(Player::GetCurScore(), c.score);
    EXPECT_EQ(Player::GetBestScore(), c.score);
    EXPECT_EQ(Player::GetTotalRound(), c.count);
    EXPECT_EQ(Player::GetTotalScore(), c.count);
  }
  EXPECT_FALSE(warnings.empty());  // each clamp is logged
}

TEST_F(StoredRangesTest, RecordsAreClampedOnLoad) {
  store->Set(StoreKey::Login, std::string(R"({"_firstDateTime": )" + std::to_string(kLongMin) +
                                          R"(, "dayTimeStamp": )" + std::to_string(kLongMax) +
                                          R"(, "dayNum": -7, "dayRound": -2147483648, "dayBestScore": 2147483647,)"
                                          R"( "dayStepArr": [-5, 2147483647]})"));
  store->Set(StoreKey::Rate, std::string(R"({"count": -2147483648, "showRound": [2147483647]})"));
  store->Set(StoreKey::Guide, std::string(R"({"step": 2147483647, "end": false})"));
  Player::InitData();
  const PlayerState& s = Player::State();
  ASSERT_TRUE(s.loginData && s.rateData && s.guideData);
  EXPECT_EQ(s.loginData->_firstDateTime, 0);
  EXPECT_EQ(s.loginData->dayTimeStamp, StoredRanges::MaxEpochMillis);
  EXPECT_EQ(s.loginData->dayNum, -1);
  EXPECT_EQ(s.loginData->dayRound, 0);
  EXPECT_EQ(s.loginData->dayBestScore, StoredRanges::MaxScore);
  EXPECT_EQ(s.loginData->dayStepArr, (std::vector<int>{0, StoredRanges::MaxCount}));
  EXPECT_EQ(s.rateData->count, 0);
  EXPECT_EQ(s.guideData->step, StoredRanges::MaxCount);
  // The day counter works on the clamped times (it overflowed on the stored ones).
  Player::AddLoginDay();
  EXPECT_GE(Player::GetLoginDay(), 0);
  Player::AddDayRound();
  EXPECT_EQ(Player::GetDayRound(), 1);
}

TEST_F(StoredRangesTest, GameCountersAreClampedOnLoad) {
  GameStatus status;
  status.SlideNumber = kIntMax;
  status.RemoveNumber = kIntMin;
  status.DWAD_REMAINING_STEP = kIntMax;  // would keep rows from rising for ever
  status.InningTime = std::numeric_limits<float>::max();
  status.StepScore = 12;
  StoredRanges::Clamp(status);
  EXPECT_EQ(status.SlideNumber, StoredRanges::MaxCount);
  EXPECT_EQ(status.RemoveNumber, 0);
  EXPECT_EQ(status.DWAD_REMAINING_STEP,
            std::max(Constant::B421NotAddBlockStep, Constant::B43221NotAddBlockStep) + 1);
  EXPECT_EQ(status.InningTime, StoredRanges::MaxSeconds);
  EXPECT_EQ(status.StepScore, 12);
  status.InningTime = std::numeric_limits<float>::infinity();
  StoredRanges::Clamp(status);
  EXPECT_EQ(status.InningTime, 0.0f);
}

}  // namespace
}  // namespace gemglide
