// Levels and unit scores: what the score of a game is worth and which level
// it has reached, answered from the level and unit-score tables.
#include "board/Board.h"
#include "data/Constant.h"

namespace gemglide {

namespace {

// Score of the first level row with the given level number.
std::optional<int> ScoreOfLevel(const std::optional<Level>& table, int level) {
  if (!table) return std::nullopt;
  for (const LevelItem& row : table->data) {
    if (row.level == level) return row.score;
  }
  return std::nullopt;
}

// Every special block but a stone doubles a cleared cell's worth.
constexpr int kSpecialScoreTimes = 2;

const BoardTables& NoTables() {
  static const BoardTables none;
  return none;
}

}  // namespace

const BoardTables& Board::Tables() const { return _tables ? *_tables : NoTables(); }

int Board::UpdateLevelByScore(int score) {
  if (const auto& table = Tables().levelData) {
    if (const LevelItem* row = FindByThreshold(table->data, &LevelItem::score, score)) _curLevel = row->level;
  }
  return _curLevel;
}

int Board::GetCurLevelScore() const { return ScoreOfLevel(Tables().levelData, _curLevel).value_or(0); }

int Board::GetNextLevelScore() const {
  const auto& table = Tables().levelData;
  if (const auto next = ScoreOfLevel(table, _curLevel + 1)) return *next;
  if (!table || table->data.empty()) return 0;
  return table->data.back().score;
}

int Board::GetLevelScoreByLevel(int lvl) const { return ScoreOfLevel(Tables().levelData, lvl).value_or(0); }

int Board::GetUnitBlockScoreByCurScore(int score) const {
  const auto& table = Tables().unitScore;
  if (!table || table->data.empty()) return 0;
  if (const UnitScoreItem* row = FindByThreshold(table->data, &UnitScoreItem::score_min, score)) return row->score_unit;
  return table->data.front().score_unit;
}

int Board::GetSpecialScoreTimesBySpecialType(int specialType) {
  if (specialType == static_cast<int>(Special::Stone)) return Constant::StoneScoreTimes;
  return kSpecialScoreTimes;
}

void Board::UpdateLengthRate(int slideNumber) {
  const auto& table = Tables().lengthRate;
  if (!table) return;
  if (const LengthRateItem* row = FindByThreshold(table->data, &LengthRateItem::score_min, slideNumber)) {
    _curLengthRate = *row;
  }
}

}  // namespace gemglide
