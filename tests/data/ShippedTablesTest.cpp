// The balance tables the game ships with load and are well-formed: every
// threshold column ascends, and each table starts where its lookups need it
// to (a level at score 0, a length row at 0 slides, and so on).
#include <gtest/gtest.h>

#include "data/DataJson.h"
#include "data/JsonParse.h"

namespace gemglide {
namespace {

// Reads and parses one table from the shipped assets folder. It uses EXPECT because the ASSERT
// macros return without a value and so do not compile in a function that returns a table.
template <typename T>
T Load(const std::string& key) {
  FileTextAssetLoader loader(GEMGLIDE_ASSETS_DIR);
  const TextAssetResult asset = loader.Load(key);
  EXPECT_TRUE(asset.ok) << asset.error;
  auto table = JsonParse::ParseTable<T>(asset.text, JsonParse::Describe(asset));
  EXPECT_TRUE(table.ok()) << table.error;
  EXPECT_FALSE(table.value->data.empty()) << key;
  return table.value.value_or(T{});
}

// The member pointer picks the column, so one helper serves every row type with an int field.
// Equal neighbours pass: 0, 10, 10 is accepted, while 0, 10, 5 fails at row 2. Tables with fewer
// than two rows pass without a comparison.
template <typename Item>
void ExpectAscending(const std::vector<Item>& rows, int Item::*field, const char* what) {
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].*field, rows[i].*field) << what << " row " << i;
}

TEST(ShippedTablesTest, LevelsStartAtZeroAndClimb) {
  const Level levels = Load<Level>("data_level_1");
  EXPECT_EQ(levels.data.front().level, 1);
  EXPECT_EQ(levels.data.front().score, 0);
  // Stricter than ExpectAscending: level numbers may not skip, and two levels may not share a
  // score.
  for (std::size_t i = 1; i < levels.data.size(); ++i) {
    EXPECT_EQ(levels.data[i].level, levels.data[i - 1].level + 1);
    EXPECT_LT(levels.data[i - 1].score, levels.data[i].score);
  }
  ExpectAscending(levels.data, &LevelItem::score_ice, "score_ice");
  for (const LevelItem& row : levels.data) {
    // One or two of the three may be zero, as long as something positive is left in the row.
    EXPECT_GT(row.ice_1 + row.ice_2 + row.ice_3, 0) << "level " << row.level;
    EXPECT_GT(row.delta_step, 0);
    EXPECT_GT(row.max_ice_num, 0);
  }
}

TEST(ShippedTablesTest, ScoreTablesAscendFromZero) {
  const UnitScore units = Load<UnitScore>("data_unitScore");
  EXPECT_EQ(units.data.front().score_min, 0);
  ExpectAscending(units.data, &UnitScoreItem::score_min, "score_min");
  ExpectAscending(units.data, &UnitScoreItem::score_unit, "score_unit");

  const HangNumByScore hangs = Load<HangNumByScore>("data_hangNumByScore");
  // Without a row at 0, a score below the first threshold would match no row. Later rows only have
  // to keep the order, which the helper checks.
  EXPECT_EQ(hangs.data.front().score_min, 0);
  ExpectAscending(hangs.data, &HangNumByScoreItem::score_min, "score_min");
  for (const auto& row : hangs.data) {
    EXPECT_GE(row.hangNum, 1);
    EXPECT_LE(row.hangNum, 8);  // never tops the board up into danger
  }
}

TEST(ShippedTablesTest, LengthWeightsCoverEveryStageOfAGame) {
  const LengthRate lengths = Load<LengthRate>("data_length_6");
  EXPECT_EQ(lengths.data.front().score_min, 0);
  ExpectAscending(lengths.data, &LengthRateItem::score_min, "score_min");
  // Loading turns the four weights into cumulative percentages of their sum, so 3, 1, 0, 0 becomes
  // 75, 100, 100, 100. A row that adds up to zero would have no such percentages.
  for (const auto& row : lengths.data) EXPECT_GT(row.rate_1 + row.rate_2 + row.rate_3 + row.rate_4, 0);
}

TEST(ShippedTablesTest, HelpTablesAreConsistent) {
  const SP help = Load<SP>("data_SP_D_1");
  for (std::size_t i = 0; i < help.data.size(); ++i) {
    const SPItem& row = help.data[i];
    EXPECT_LT(row.bestScore_min, row.bestScore_max);
    if (i > 0) {
      // Each band ends on the number where the next begins, for example 0 to 100 and then 100 to
      // 500, so the bands have neither gaps nor overlaps.
      EXPECT_EQ(help.data[i - 1].bestScore_max, row.bestScore_min) << "bands must join up";
    }
    // Inside a row the five stages of the current score chain in the same way from 0. The upper
    // end of the fifth is left unchecked.
    EXPECT_EQ(row.curScore_min_1, 0);
    EXPECT_EQ(row.curScore_max_1, row.curScore_min_2);
    EXPECT_EQ(row.curScore_max_2, row.curScore_min_3);
    EXPECT_EQ(row.curScore_max_3, row.curScore_min_4);
    EXPECT_EQ(row.curScore_max_4, row.curScore_min_5);
  }
  const SPC sizes = Load<SPC>("data_SPC_rate");
  for (const auto& row : sizes.data) EXPECT_GE(row.combo_num, 1);
}

TEST(ShippedTablesTest, AchievementTablesAscend) {
  // The loaded table is a temporary that lives until the whole call has ended, so its rows can be
  // passed by reference.
  ExpectAscending(Load<AchievementRemoveNumber>("data_achievement_removeNumber").data,
                  &AchievementRemoveNumberItem::remove_num, "remove_num");
  ExpectAscending(Load<AchievementIceNumber>("data_achievement_iceNumber").data, &AchievementIceNumberItem::ice_num,
                  "ice_num");
  ExpectAscending(Load<AchievementDW>("data_achievement_dw").data, &AchievementDWItem::dw_num, "dw_num");
  ExpectAscending(Load<AchievementComboNumber>("data_achievement_comboNumber").data,
                  &AchievementComboNumberItem::combo_num, "combo_num");
  ExpectAscending(Load<AchievementStepScore>("data_achievement_stepScore").data,
                  &AchievementStepScoreItem::step_score_num, "step_score_num");
  // Kept in a variable because two columns of the same rows are checked: a higher skill_num may
  // not come with a lower percent.
  const auto skill = Load<AchievementSkillMoves>("data_achievement_skillMoves").data;
  ExpectAscending(skill, &AchievementSkillMovesItem::skill_num, "skill_num");
  ExpectAscending(skill, &AchievementSkillMovesItem::percent, "percent");
}

}  // namespace
}  // namespace gemglide
