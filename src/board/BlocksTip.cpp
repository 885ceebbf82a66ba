#include "board/BlocksTip.h"

namespace gemglide {

namespace {

bool IsSpecial(const CellRecord& r, BlockSpecial special) {
  return r[BlockKey::Special] == static_cast<int>(special);
}

// The board's cells and counters without its tables, which no trial reads:
// copying it for every trial then costs no reference counting.
Board TrialBase(const Board& board) {
  Board base = board;
  base.SetTables(nullptr);
  return base;
}

// What a trial fills, kept across the trials of one search.
struct TrialLists {
  std::vector<FallEntry> falls;
  std::vector<int> clearHang;
  std::vector<CellRecord> specials;
};

// Slides, lets fall and clears; true when something fell and a row cleared.
bool TryMove(Board& trial, const MoveData& move, TrialLists& lists) {
  trial.MoveBlock(move);
  return trial.DownBlocks(lists.falls) && trial.ClearBlocks(lists.clearHang, lists.specials);
}

}  // namespace

std::optional<MoveData> BlocksTip::GetClearTips(const Board& board) const {
  const Board base = TrialBase(board);
  std::optional<MoveData> same, below;
  TrialLists lists;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    const CellRecord* block = base.GetBlockDataByIndex(pos);
    if (!block || IsSpecial(*block, BlockSpecial::Stone)) continue;
    const auto [left, right] = base.GetEdgeIndex(*block);
    const int lie = Board::GetLieByPos(pos);
    const int hang = Board::GetHangByPos(pos);
    const auto trial = [&](int d) -> std::optional<MoveData> {
      const MoveData move{d, 0, pos};
      Board copy = base;
      if (!TryMove(copy, move, lists)) return std::nullopt;
      for (int h : lists.clearHang) {
        // The first far clear in scan order is the answer: nothing later
        // can take precedence over it.
        if (h != hang && h != hang - 1) return move;
        if (h == hang && !same) same = move;
        if (h == hang - 1 && !below) below = move;
      }
      return std::nullopt;
    };
    for (int d = -1; d >= left - lie; --d) {
      if (const auto far = trial(d)) return far;
    }
    for (int d = 1; d <= right - lie; ++d) {
      if (const auto far = trial(d)) return far;
    }
  }
  return same ? same : below;
}

int BlocksTip::CheckGoldWillClear(const Board& board, const MoveData& moveData) const {
  Board copy = TrialBase(board);
  int gold = -1;
  for (const CellRecord& r : copy.GetBlocksData()) {
    if (IsSpecial(r, BlockSpecial::Gold)) gold = r[BlockKey::Pos];
  }
  TrialLists lists;
  if (!TryMove(copy, moveData, lists) || gold == -1) return -1;
  for (const CellRecord& r : lists.specials) {
    if (IsSpecial(r, BlockSpecial::Gold)) return gold;
  }
  return -1;
}

}  // namespace gemglide
