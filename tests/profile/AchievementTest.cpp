/*
 * Checks the achievement tables: how a count becomes a percentage, and how the tables are loaded.
 * Lookups read whichever tables are held in the shared Achievement state, which is reset around
 * each test, and a table that was never loaded yields 0. Loading is driven by a loader that holds
 * each callback until the test answers it, which exposes the order of the requests and the effect
 * of one failing.
 */
#include <gtest/gtest.h>

#include "data/Tools.h"
#include "profile/Achievement.h"

namespace gemglide {
namespace {

class AchievementTest : public ::testing::Test {
 protected:
  void SetUp() override { Achievement::ResetState(); }
  void TearDown() override {
    Achievement::ResetState();
    Tools::SetAssetLoader(nullptr);
  }
};

TEST_F(AchievementTest, PercentOfTheHighestThresholdReached) {
  AchievementComboNumber table;
  // Each row ends with its threshold and its percentage: 9 reaches 0 but not 10 and gives 5, 10
  // gives 40, and -1 is below the first row and gives 0.
  table.data = {{1, 0, 5}, {2, 10, 40}, {3, 50, 90}};
  Achievement::State().comboNumberConfig = table;
  struct Case {
    int value, percent;
  };
  for (const Case& c : {Case{-1, 0}, Case{0, 5}, Case{9, 5}, Case{10, 40}, Case{49, 40}, Case{50, 90}, Case{1000, 90}}) {
    EXPECT_EQ(Achievement::GetPercentByComboNumber(c.value), c.percent) << c.value;
  }
  Achievement::State().comboNumberConfig = AchievementComboNumber{};
  EXPECT_EQ(Achievement::GetPercentByComboNumber(1000), 0);
  EXPECT_EQ(Achievement::GetPercentByRemoveNumber(1000), 0);  // not loaded
}

// Answers each request only when the test says so, like a loader that
// completes in a later frame, and records the order of the requests.
class StepLoader : public TextAssetLoader {
 public:
  void LoadTextAsync(const std::string& key, TextAssetCallback done) override {
    keys.push_back(key);
    pending = std::move(done);
  }
  void Answer(bool ok) {
    TextAssetResult r;
    r.key = keys.back();
    r.ok = ok;
    // The row has a threshold member for every table, so one text can answer all six requests.
    // With every threshold at 0, a count of 3 reads 7 once its table is loaded.
    r.text = R"({"data":[{"id":1,"remove_num":0,"ice_num":0,"dw_num":0,"combo_num":0,"step_score_num":0,"skill_num":0,"percent":7}]})";
    r.error = "asset \"" + r.key + "\": cannot read";
    // The callback is moved out before it runs because it can request the next table, which stores
    // a new callback in pending. Clearing pending afterwards would lose that one.
    auto done = std::move(pending);
    pending = nullptr;
    done(r);
  }
  std::vector<std::string> keys;
  TextAssetCallback pending;
};

TEST_F(AchievementTest, LoadsTheTablesOneAfterAnotherOnce) {
  auto loader = std::make_shared<StepLoader>();
  Tools::SetAssetLoader(loader);
  std::optional<TaskResult> outcome;
  Achievement::LoadData([&](const TaskResult& r) { outcome = r; });
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(loader->keys.size(), static_cast<std::size_t>(i + 1));  // the next waits for this one
    EXPECT_FALSE(outcome);
    loader->Answer(i != 2);  // the danger table fails
  }
  EXPECT_EQ(loader->keys, (std::vector<std::string>{"data_achievement_removeNumber", "data_achievement_iceNumber",
                                                    "data_achievement_dw", "data_achievement_comboNumber",
                                                    "data_achievement_stepScore", "data_achievement_skillMoves"}));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->ok);
  EXPECT_NE(outcome->error.find("data_achievement_dw"), std::string::npos);
  EXPECT_EQ(Achievement::GetPercentBySkillMovesNumber(3), 7);
  EXPECT_EQ(Achievement::GetPercentByDW(3), 0);

  // A second load asks only for what is missing.
  outcome.reset();
  Achievement::LoadData([&](const TaskResult& r) { outcome = r; });
  // Six requests from the first load plus one: the five tables that loaded are not asked for
  // again.
  ASSERT_EQ(loader->keys.size(), 7u);
  EXPECT_EQ(loader->keys.back(), "data_achievement_dw");
  loader->Answer(true);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->ok);
  EXPECT_EQ(Achievement::GetPercentByDW(3), 7);
}

}  // namespace
}  // namespace gemglide
