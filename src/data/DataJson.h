// The balance tables: one record type per table, as they are shipped in the
// JSON assets ({"data": [ {row}, ... ]}, every field a 32-bit integer).
//
// Each item type lists its fields once, as (JSON name, member) pairs, and the
// loader reads rows through that list: unknown members are ignored, missing
// members stay 0, anything else is an error that names the field.
#pragma once

#include <array>
#include <utility>
#include <vector>

namespace gemglide {

template <typename Item, std::size_t N>
using FieldList = std::array<std::pair<const char*, int Item::*>, N>;

struct HangNumByScoreItem {
  int id = 0, score_min = 0, hangNum = 0;
  static constexpr FieldList<HangNumByScoreItem, 3> Fields() {
    return {{{"id", &HangNumByScoreItem::id},
             {"score_min", &HangNumByScoreItem::score_min},
             {"hangNum", &HangNumByScoreItem::hangNum}}};
  }
};
struct HangNumByScore {
  std::vector<HangNumByScoreItem> data;
};

struct UnitScoreItem {
  int id = 0, score_min = 0, score_unit = 0;
  static constexpr FieldList<UnitScoreItem, 3> Fields() {
    return {{{"id", &UnitScoreItem::id},
             {"score_min", &UnitScoreItem::score_min},
             {"score_unit", &UnitScoreItem::score_unit}}};
  }
};
struct UnitScore {
  std::vector<UnitScoreItem> data;
};

struct LengthRateItem {
  int id = 0, score_min = 0, rate_1 = 0, rate_2 = 0, rate_3 = 0, rate_4 = 0;
  static constexpr FieldList<LengthRateItem, 6> Fields() {
    return {{{"id", &LengthRateItem::id},
             {"score_min", &LengthRateItem::score_min},
             {"rate_1", &LengthRateItem::rate_1},
             {"rate_2", &LengthRateItem::rate_2},
             {"rate_3", &LengthRateItem::rate_3},
             {"rate_4", &LengthRateItem::rate_4}}};
  }
};
struct LengthRate {
  std::vector<LengthRateItem> data;
};

struct LevelItem {
  int level = 0, score = 0, score_ice = 0, ice_1 = 0, ice_2 = 0, ice_3 = 0, hang_num = 0, delta_step = 0,
      max_ice_num = 0;
  static constexpr FieldList<LevelItem, 9> Fields() {
    return {{{"level", &LevelItem::level},
             {"score", &LevelItem::score},
             {"score_ice", &LevelItem::score_ice},
             {"ice_1", &LevelItem::ice_1},
             {"ice_2", &LevelItem::ice_2},
             {"ice_3", &LevelItem::ice_3},
             {"hang_num", &LevelItem::hang_num},
             {"delta_step", &LevelItem::delta_step},
             {"max_ice_num", &LevelItem::max_ice_num}}};
  }
};
struct Level {
  std::vector<LevelItem> data;
};

struct SPItem {
  int id = 0, bestScore_min = 0, bestScore_max = 0;
  int curScore_min_1 = 0, curScore_max_1 = 0, rate_die_1 = 0, rate_notDie_1 = 0;
  int curScore_min_2 = 0, curScore_max_2 = 0, rate_die_2 = 0, rate_notDie_2 = 0;
  int curScore_min_3 = 0, curScore_max_3 = 0, rate_die_3 = 0, rate_notDie_3 = 0;
  int curScore_min_4 = 0, curScore_max_4 = 0, rate_die_4 = 0, rate_notDie_4 = 0;
  int curScore_min_5 = 0, curScore_max_5 = 0, rate_die_5 = 0, rate_notDie_5 = 0;
  static constexpr FieldList<SPItem, 23> Fields() {
    return {{{"id", &SPItem::id},
             {"bestScore_min", &SPItem::bestScore_min},
             {"bestScore_max", &SPItem::bestScore_max},
             {"curScore_min_1", &SPItem::curScore_min_1},
             {"curScore_max_1", &SPItem::curScore_max_1},
             {"rate_die_1", &SPItem::rate_die_1},
             {"rate_notDie_1", &SPItem::rate_notDie_1},
             {"curScore_min_2", &SPItem::curScore_min_2},
             {"curScore_max_2", &SPItem::curScore_max_2},
             {"rate_die_2", &SPItem::rate_die_2},
             {"rate_notDie_2", &SPItem::rate_notDie_2},
             {"curScore_min_3", &SPItem::curScore_min_3},
             {"curScore_max_3", &SPItem::curScore_max_3},
             {"rate_die_3", &SPItem::rate_die_3},
             {"rate_notDie_3", &SPItem::rate_notDie_3},
             {"curScore_min_4", &SPItem::curScore_min_4},
             {"curScore_max_4", &SPItem::curScore_max_4},
             {"rate_die_4", &SPItem::rate_die_4},
             {"rate_notDie_4", &SPItem::rate_notDie_4},
             {"curScore_min_5", &SPItem::curScore_min_5},
             {"curScore_max_5", &SPItem::curScore_max_5},
             {"rate_die_5", &SPItem::rate_die_5},
             {"rate_notDie_5", &SPItem::rate_notDie_5}}};
  }
};
struct SP {
  std::vector<SPItem> data;
};

struct SPCItem {
  int id = 0, combo_num = 0, rate_die = 0, rate_notDie = 0;
  static constexpr FieldList<SPCItem, 4> Fields() {
    return {{{"id", &SPCItem::id},
             {"combo_num", &SPCItem::combo_num},
             {"rate_die", &SPCItem::rate_die},
             {"rate_notDie", &SPCItem::rate_notDie}}};
  }
};
struct SPC {
  std::vector<SPCItem> data;
};

// The six achievement tables share one shape: a count threshold and the
// percentage shown from that count on.
#define GEMGLIDE_ACHIEVEMENT_TABLE(Root, countField)                        \
  struct Root##Item {                                                       \
    int id = 0, countField = 0, percent = 0;                                \
    static constexpr FieldList<Root##Item, 3> Fields() {                    \
      return {{{"id", &Root##Item::id},                                     \
               {#countField, &Root##Item::countField},                      \
               {"percent", &Root##Item::percent}}};                         \
    }                                                                       \
  };                                                                        \
  struct Root {                                                             \
    std::vector<Root##Item> data;                                           \
  };

GEMGLIDE_ACHIEVEMENT_TABLE(AchievementRemoveNumber, remove_num)
GEMGLIDE_ACHIEVEMENT_TABLE(AchievementIceNumber, ice_num)
GEMGLIDE_ACHIEVEMENT_TABLE(AchievementDW, dw_num)
GEMGLIDE_ACHIEVEMENT_TABLE(AchievementComboNumber, combo_num)
GEMGLIDE_ACHIEVEMENT_TABLE(AchievementStepScore, step_score_num)
GEMGLIDE_ACHIEVEMENT_TABLE(AchievementSkillMoves, skill_num)

#undef GEMGLIDE_ACHIEVEMENT_TABLE

// Threshold lookup shared by every table with a threshold field: rows are
// examined from the last to the first and the first whose threshold is at
// most the value is taken. Returns nullptr when no row qualifies.
template <typename Item>
const Item* FindByThreshold(const std::vector<Item>& rows, int Item::*threshold, int value) {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if ((*it).*threshold <= value) return &*it;
  }
  return nullptr;
}

}  // namespace gemglide
