// The static operations that need more than the board: they gather the
// player's side of things (score, best score, guide progress, the per-game
// counters, the ready queue) and hand it to the current board's rules.
#include "board/Blocks.h"

#include "board/GameCounters.h"
#include "board/ReadyQueue.h"
#include "profile/Player.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

GuideProgress Guide() { return GuideProgress{Player::IsInGuide(), Player::GetGuideStep()}; }

// Row generation advances the bronze and gold schedule of the current game.
template <typename Generate>
RowList WithRowCounters(Generate generate) {
  GameStatus& counters = CurrentGameStatus();
  RowCounters rows{counters.TotalBlockCount, counters.LastBronze, counters.LastGold};
  RowList row = generate(rows);
  counters.TotalBlockCount = rows.totalBlockCount;
  counters.LastBronze = rows.lastBronze;
  counters.LastGold = rows.lastGold;
  return row;
}

BlocksTip& Solver() {
  auto& tip = Blocks::State().blocksTip;
  if (!tip) tip = std::make_shared<BlocksTip>();
  return *tip;
}

}  // namespace

BlocksState& Blocks::State() {
  static BlocksState state;
  return state;
}

Board& Blocks::Current() { return State().board; }

void Blocks::ResetState() { State() = BlocksState{}; }

RowList Blocks::GetNextBlocksData() {
  if (Player::IsInGuide()) {
    GenerateGuideBlocks();
    const auto& script = State().guideBlocks;
    const int index = Player::GetGuideNextHangIndex();
    if (index >= 0 && index < static_cast<int>(script.size())) {
      Player::AddGuideStepNextHangIndex();
      return script[static_cast<std::size_t>(index)];
    }
  }
  return WithRowCounters([](RowCounters& c) { return Current().GetNextBlocksData(c, ReadyQueue::ReadyBlocksData()); });
}

RowList Blocks::GetNextBlocksDataCanClear() {
  // With no short block in the bottom row an ordinary row follows, from the
  // guide's script while the guide runs.
  if (Current().CanClearCandidates().empty()) return GetNextBlocksData();
  return WithRowCounters(
      [](RowCounters& c) { return Current().GetNextBlocksDataCanClear(c, ReadyQueue::ReadyBlocksData()); });
}

int Blocks::GetMaxHangNumByScore(int score) { return Current().GetMaxHangNumByScore(score, Guide()); }

int Blocks::CheckSpecialProtect() {
  const int best = State().helpBestScore.value_or(Player::GetBestScore());
  return Current().CheckSpecialProtect(best, CurrentGameStatus().SlideNumber);
}

std::optional<std::vector<int>> Blocks::GetIceBlocks() { return Current().GetIceBlocks(Player::GetCurScore()); }

std::optional<std::vector<int>> Blocks::GetStoneBlocks() {
  return Current().GetStoneBlocks(Player::GetCurScore(), ReadyQueue::ReadyBlocksData(),
                                  CurrentGameStatus().StoneCountGenerate);
}

bool Blocks::BlockHaveStone() { return Current().BlockHaveStone(ReadyQueue::ReadyBlocksData()); }

bool Blocks::BlocksHaveSpecialGold() { return Current().BlocksHaveSpecialGold(ReadyQueue::ReadyBlocksData()); }

std::optional<MoveData> Blocks::GetClearTip() { return Solver().GetClearTips(Current()); }

int Blocks::CheckGoldWillClear(const MoveData& moveData) {
  if (!BlocksHaveSpecialGold()) return -1;
  return Solver().CheckGoldWillClear(Current(), moveData);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Blocks", [] {
  Blocks::ResetState();
});

}  // namespace gemglide
