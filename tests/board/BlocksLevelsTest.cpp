/*
 * Checks how scores pick rows from small level and unit score tables that SetUp installs through
 * Blocks::UpdateTables after the base fixture has run. UpdateLevelByScore returns a level and also
 * stores it, so a test calls it first and then reads CurLevel or the current and next level
 * scores, which follow the stored level.
 */
#include <gtest/gtest.h>

#include "support/BoardPicture.h"

namespace gemglide {
namespace {

class BlocksLevelsTest : public test::CoreStateTest {
 protected:
  void SetUp() override {
    CoreStateTest::SetUp();
    Level levels;
    levels.data = {LevelItem{1, 0}, LevelItem{2, 1000}, LevelItem{3, 3000}};
    Blocks::UpdateTables([&](BoardTables& t) { t.levelData = levels; });
    UnitScore units;
    units.data = {UnitScoreItem{1, 100, 10}, UnitScoreItem{2, 5000, 15}};
    Blocks::UpdateTables([&](BoardTables& t) { t.unitScore = units; });
  }
};

TEST_F(BlocksLevelsTest, LevelFollowsTheScoreAtItsBoundaries) {
  struct Case {
    int score, level;
  };
  // The last case goes from 5000 back to 0: the stored level falls again and doesn't keep its
  // highest value.
  for (const Case& c : {Case{0, 1}, Case{999, 1}, Case{1000, 2}, Case{2999, 2}, Case{3000, 3}, Case{5000, 3},
                        Case{0, 1}}) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(Blocks::UpdateLevelByScore(c.score), c.level);
    EXPECT_EQ(Blocks::CurLevel(), c.level);
  }
}

// A score of -5 is below the first row's 0, so level 2, set by 1500, stays. Without a table 5000
// also keeps it, though the rows would have given 3.
TEST_F(BlocksLevelsTest, NoQualifyingRowKeepsTheLevel) {
  Blocks::UpdateLevelByScore(1500);
  EXPECT_EQ(Blocks::UpdateLevelByScore(-5), 2);
  Blocks::UpdateTables([](BoardTables& t) { t.levelData.reset(); });
  EXPECT_EQ(Blocks::UpdateLevelByScore(5000), 2);
}

TEST_F(BlocksLevelsTest, LevelScores) {
  Blocks::UpdateLevelByScore(0);
  EXPECT_EQ(Blocks::GetCurLevelScore(), 0);
  EXPECT_EQ(Blocks::GetNextLevelScore(), 1000);
  Blocks::UpdateLevelByScore(3500);
  EXPECT_EQ(Blocks::GetCurLevelScore(), 3000);
  EXPECT_EQ(Blocks::GetNextLevelScore(), 3000);  // last level: the last row's score
  EXPECT_EQ(Blocks::GetLevelScoreByLevel(2), 1000);
  // Levels without a row, here 0 and 9, give 0.
  EXPECT_EQ(Blocks::GetLevelScoreByLevel(0), 0);
  EXPECT_EQ(Blocks::GetLevelScoreByLevel(9), 0);
}

TEST_F(BlocksLevelsTest, UnitScoreByScore) {
  struct Case {
    int score, unit;
  };
  // Scores below the first row's 100 still get that row's unit, 10.
  for (const Case& c : {Case{0, 10}, Case{99, 10}, Case{100, 10}, Case{4999, 10}, Case{5000, 15}, Case{90000, 15}}) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(Blocks::GetUnitBlockScoreByCurScore(c.score), c.unit);
  }
  Blocks::UpdateTables([](BoardTables& t) { t.unitScore.reset(); });
  EXPECT_EQ(Blocks::GetUnitBlockScoreByCurScore(100), 0);
}

TEST_F(BlocksLevelsTest, SpecialScoreTimes) {
  EXPECT_EQ(Blocks::GetSpecialScoreTimesBySpecialType(static_cast<int>(BlockSpecial::Stone)), 4);
  Constant::StoneScoreTimes = 6;
  EXPECT_EQ(Blocks::GetSpecialScoreTimesBySpecialType(static_cast<int>(BlockSpecial::Stone)), 6);
  for (int special : {0, 1, 2, 3, 7}) EXPECT_EQ(Blocks::GetSpecialScoreTimesBySpecialType(special), 2);
}

}  // namespace
}  // namespace gemglide
