// Ice and stone: the two conversions that harden blocks already on the
// board at the end of a turn. A frozen block survives one clear; a stone
// cannot be dragged.
#include "board/Blocks.h"
#include "board/GameCounters.h"
#include "board/ReadyQueue.h"
#include "data/Constant.h"
#include "data/Tools.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// Turns blocks already on the board into ice or stone, at most a few per call, and returns the
// positions changed, or nullopt when nothing was due. Both conversions pace themselves with
// counters in the shared state: ice counts its own calls, stone counts the rows produced by
// GetNextBlocksData. Each collects the eligible positions, draws from them and edits the records
// in place, so the occupancy map stays valid.
constexpr int kRow = Constant::Lie;
constexpr float kPercent = 100.0f;
constexpr int kStoneMaxLength = 2;

const CellRecord& At(int pos) { return *Blocks::GetBlocksData()[static_cast<std::size_t>(pos)]; }

// The rates start out empty and are emptied again by ResetData, so this guards the rate[1] reads
// in GetIceBlocks.
bool RatesFilled() {
  for (const auto& row : Blocks::State().iceRandomRate) {
    if (row.size() < 2) return false;
  }
  return true;
}

// Removes and returns a uniformly drawn element.
int TakeRandom(std::vector<int>& from) {
  const auto index = static_cast<std::size_t>(Tools::GetNumFromRange(0, static_cast<int>(from.size()) - 1));
  const int value = from[index];
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(index));
  return value;
}

}  // namespace

// Stores pairs of block count and cumulative percentage. Weights 5, 3 and 2 give {1, 50}, {2, 80}
// and {3, 100}; the last is fixed at 100 so that rounding cannot leave a draw unmatched.
void Blocks::SetIceRandomRate(const LevelItem& levelData) {
  auto& rates = State().iceRandomRate;
  const float total = static_cast<float>(levelData.ice_1) + levelData.ice_2 + levelData.ice_3;
  rates[0] = {1, Tools::ChinaRound(levelData.ice_1 / total * kPercent)};
  rates[1] = {2, Tools::ChinaRound((levelData.ice_1 + levelData.ice_2) / total * kPercent)};
  rates[2] = {3, static_cast<int>(kPercent)};
}

int Blocks::GetCurIceCount() {
  int count = 0;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && At(pos)[Key::Ice] > 1) ++count;
  }
  return count;
}

// Settings are looked up again for the current score on each call; if no table row matches, those
// of an earlier call stay in force.
std::optional<std::vector<int>> Blocks::GetIceBlocks() {
  if (!Constant::IceBlockSwitch) return std::nullopt;
  BlocksState& s = State();
  std::optional<LevelItem>& settings = s.iceSettings;
  if (s.levelData) {
    if (const LevelItem* row = FindByThreshold(s.levelData->data, &LevelItem::score_ice, Player::GetCurScore())) {
      settings = *row;
      SetIceRandomRate(*row);
    }
  }
  if (!RatesFilled() || !settings) return std::nullopt;

  s.iceStep += 1;
  if (s.iceStep < settings->delta_step) return std::nullopt;

  const int frozen = GetCurIceCount();
  const int n = Tools::GetNumFromRange(0, static_cast<int>(kPercent));
  int wanted = 0;
  for (const auto& rate : s.iceRandomRate) {
    // The first threshold that reaches the draw wins: with 50, 80 and 100, a draw of 60 asks for
    // two blocks.
    if (rate[1] >= n) {
      wanted = rate[0];
      break;
    }
  }
  const int count = std::min(wanted, settings->max_ice_num - frozen);
  // No room for more ice now; the step count stays, so freezing follows as
  // soon as a frozen block thaws.
  if (count <= 0) return std::nullopt;

  std::vector<int> candidates;
  const int top = GetHangNum() - 1;
  // Looks only at the topmost hang_num rows in use: with top 5 and hang_num 3, rows 5, 4 and 3.
  for (int hang = top; hang > top - settings->hang_num && hang >= 0; --hang) {
    for (int lie = 0; lie < kRow; ++lie) {
      const int pos = hang * kRow + lie;
      if (HaveBlock(pos) && !HaveSpecial(pos) && !HaveIce(pos)) candidates.push_back(pos);
    }
  }
  std::vector<int> picked;
  while (static_cast<int>(picked.size()) < count && !candidates.empty()) picked.push_back(TakeRandom(candidates));
  // A value of 2 makes HaveIce true, so the next clear lowers it to 1 and the one after removes
  // the block.
  for (int pos : picked) (*GetBlocksData()[static_cast<std::size_t>(pos)])[Key::Ice] = 2;
  s.iceStep = 0;
  return picked;
}

// Tells whether the stone limit is reached, not whether a stone exists. Board and ready queue are
// each held against the limit; their counts are not added.
bool Blocks::BlockHaveStone() {
  int stones = 0;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && At(pos)[Key::Special] == static_cast<int>(Special::Stone)) ++stones;
  }
  if (stones >= Constant::StoneMaxCount) return true;
  return ReadyQueue::ReadyGroupHaveBlockSpecialType(static_cast<int>(Special::Stone), Constant::StoneMaxCount);
}

std::optional<std::vector<int>> Blocks::GetStoneBlocks() {
  BlocksState& s = State();
  if (!Constant::StoneSwitch || Player::GetCurScore() < Constant::StoneScoreGenerate || BlockHaveStone() ||
      s.curStoneHang < Constant::StoneGenerateHang) {
    return std::nullopt;
  }
  std::vector<int> candidates;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && !HaveSpecial(pos) && !HaveIce(pos) && At(pos)[Key::Length] <= kStoneMaxLength) {
      candidates.push_back(pos);
    }
  }
  // Returning here leaves curStoneHang untouched, so the next call may try again at once.
  if (candidates.empty()) return std::nullopt;
  const int pos = TakeRandom(candidates);
  (*GetBlocksData()[static_cast<std::size_t>(pos)])[Key::Special] = static_cast<int>(Special::Stone);
  s.curStoneHang = 0;
  CurrentGameStatus().StoneCountGenerate += 1;
  return std::vector<int>{pos};
}

}  // namespace gemglide
