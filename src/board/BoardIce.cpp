// Ice and stone: the two conversions that harden blocks already on the
// board at the end of a turn. A frozen block survives one clear; a stone
// cannot be dragged.
#include "board/Board.h"
#include "data/Constant.h"
#include "data/Tools.h"

namespace gemglide {

namespace {

// Hardens blocks in place: one path freezes some of them in the upper rows, the other turns one
// short block into stone. Both first pass their gates (switch, score, step or row count, cap),
// then gather candidates, draw without repeats, write the change into the cell records and return
// the positions. The step counts live on the board between calls, so a refused turn carries its
// progress to the next one.
constexpr int kRow = Constant::Lie;
constexpr float kPercent = 100.0f;
constexpr int kStoneMaxLength = 2;
constexpr int kFrozen = 2;

// Removes and returns a uniformly drawn element.
int TakeRandom(std::vector<int>& from) {
  const auto index = static_cast<std::size_t>(Tools::GetNumFromRange(0, static_cast<int>(from.size()) - 1));
  const int value = from[index];
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(index));
  return value;
}

}  // namespace

// Turns three weights into cumulative percentages, so that one draw can be compared with each in
// turn. Weights 50, 30 and 20 give {1,50}, {2,80}, {3,100}; the last is fixed at 100 so that
// rounding cannot leave a high draw without a match.
void Board::SetIceRandomRate(const LevelItem& levelData) {
  const float total = static_cast<float>(levelData.ice_1) + levelData.ice_2 + levelData.ice_3;
  _iceRandomRate = std::array<std::array<int, 2>, 3>{{
      {1, Tools::ChinaRound(levelData.ice_1 / total * kPercent)},
      {2, Tools::ChinaRound((levelData.ice_1 + levelData.ice_2) / total * kPercent)},
      {3, static_cast<int>(kPercent)},
  }};
}

// ClearBlocks lowers Ice by one when it breaks, so a block left at 1 no longer counts against the
// cap.
int Board::GetCurIceCount() const {
  int count = 0;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && At(pos)[Key::Ice] > 1) ++count;
  }
  return count;
}

std::optional<std::vector<int>> Board::GetIceBlocks(int curScore) {
  if (!Constant::IceBlockSwitch) return std::nullopt;
  if (const auto& levels = Tables().levelData) {
    if (const LevelItem* row = FindByThreshold(levels->data, &LevelItem::score_ice, curScore)) {
      _iceSettings = *row;
      SetIceRandomRate(*row);
    }
  }
  // Settings from an earlier call stay in force when this score finds no row; only a board that
  // never had any stops here.
  if (!_iceRandomRate || !_iceSettings) return std::nullopt;

  _iceStep += 1;
  if (_iceStep < _iceSettings->delta_step) return std::nullopt;

  const int frozen = GetCurIceCount();
  const int n = Tools::GetNumFromRange(0, static_cast<int>(kPercent));
  int wanted = 0;
  for (const auto& rate : *_iceRandomRate) {
    // With bounds 50, 80 and 100, a draw of 50 asks for one block, 51 for two and 81 for three.
    if (rate[1] >= n) {
      wanted = rate[0];
      break;
    }
  }
  const int count = std::min(wanted, _iceSettings->max_ice_num - frozen);
  // No room for more ice now; the step count stays, so freezing follows as
  // soon as a frozen block thaws.
  if (count <= 0) return std::nullopt;

  std::vector<int> candidates;
  const int top = GetHangNum() - 1;
  // With six rows in use and hang_num 3, rows 5, 4 and 3 are searched; the second test stops at
  // the floor on a low board.
  for (int hang = top; hang > top - _iceSettings->hang_num && hang >= 0; --hang) {
    for (int lie = 0; lie < kRow; ++lie) {
      const int pos = hang * kRow + lie;
      if (HaveBlock(pos) && !HaveSpecial(pos) && !HaveIce(pos)) candidates.push_back(pos);
    }
  }
  std::vector<int> picked;
  while (static_cast<int>(picked.size()) < count && !candidates.empty()) picked.push_back(TakeRandom(candidates));
  for (int pos : picked) At(pos)[Key::Ice] = kFrozen;
  _iceStep = 0;
  return picked;
}

bool Board::BlockHaveStone(const ReadyRows& ready) const {
  int stones = 0;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && At(pos)[Key::Special] == static_cast<int>(Special::Stone)) ++stones;
  }
  if (stones >= Constant::StoneMaxCount) return true;
  int queued = 0;
  for (const RowList& row : ready) {
    for (const CellRecord& r : row) queued += r[Key::Special] == static_cast<int>(Special::Stone);
  }
  return !ready.empty() && queued >= Constant::StoneMaxCount;
}

// The row count read here grows in GetNextBlocksData and returns to 0 only once a stone is made,
// so a turn without candidates leaves the next call eligible.
std::optional<std::vector<int>> Board::GetStoneBlocks(int curScore, const ReadyRows& ready, int& stoneCountGenerate) {
  if (!Constant::StoneSwitch || curScore < Constant::StoneScoreGenerate || BlockHaveStone(ready) ||
      _curStoneHang < Constant::StoneGenerateHang) {
    return std::nullopt;
  }
  std::vector<int> candidates;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && !HaveSpecial(pos) && !HaveIce(pos) && At(pos)[Key::Length] <= kStoneMaxLength) {
      candidates.push_back(pos);
    }
  }
  if (candidates.empty()) return std::nullopt;
  const int pos = TakeRandom(candidates);
  At(pos)[Key::Special] = static_cast<int>(Special::Stone);
  _curStoneHang = 0;
  stoneCountGenerate += 1;
  return std::vector<int>{pos};
}

}  // namespace gemglide
