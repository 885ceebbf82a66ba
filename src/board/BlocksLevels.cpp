// Levels and unit scores: what the score of a game is worth and which level
// it has reached, answered from the level and unit-score tables.
#include "board/Blocks.h"
#include "data/Constant.h"

namespace gemglide {

namespace {

// Score of the first level row with the given level number.
std::optional<int> ScoreOfLevel(int level) {
  const auto& table = Blocks::GetLevelData();
  if (!table) return std::nullopt;
  for (const LevelItem& row : table->data) {
    if (row.level == level) return row.score;
  }
  return std::nullopt;
}

// Every special block but a stone doubles a cleared cell's worth.
constexpr int kSpecialScoreTimes = 2;

}  // namespace

int Blocks::CurLevel() { return State().curLevel; }

int Blocks::UpdateLevelByScore(int score) {
  const auto& table = State().levelData;
  if (table) {
    if (const LevelItem* row = FindByThreshold(table->data, &LevelItem::score, score)) State().curLevel = row->level;
  }
  return State().curLevel;
}

int Blocks::GetCurLevelScore() { return ScoreOfLevel(CurLevel()).value_or(0); }

int Blocks::GetNextLevelScore() {
  if (const auto next = ScoreOfLevel(CurLevel() + 1)) return *next;
  const auto& table = State().levelData;
  if (!table || table->data.empty()) return 0;
  return table->data.back().score;
}

int Blocks::GetLevelScoreByLevel(int lvl) { return ScoreOfLevel(lvl).value_or(0); }

int Blocks::GetUnitBlockScoreByCurScore(int score) {
  const auto& table = State().unitScore;
  if (!table || table->data.empty()) return 0;
  if (const UnitScoreItem* row = FindByThreshold(table->data, &UnitScoreItem::score_min, score)) return row->score_unit;
  return table->data.front().score_unit;
}

int Blocks::GetSpecialScoreTimesBySpecialType(int specialType) {
  if (specialType == static_cast<int>(Special::Stone)) return Constant::StoneScoreTimes;
  return kSpecialScoreTimes;
}

}  // namespace gemglide
