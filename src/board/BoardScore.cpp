// Scoring a clear: which blocks score, as what, and the clear types earned.
//
// A cleared block scores under the head cell it had, with the values it had
// when it left the board; a frozen block that stays scores as it is now.
// Where a split made pieces before a block is scored, the pieces score in
// its place, and from then on a cell scores at most once unless its block
// stays frozen: this follows the order in which the play screen replaces
// and removes its block items, so what is scored is always what is shown.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "board/Board.h"

namespace gemglide {

namespace Score32 {

namespace {
int Wrap(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); }
}  // namespace

int Add(int a, int b) { return Wrap(static_cast<std::int64_t>(a) + b); }
int Mul(int a, int b) { return Wrap(static_cast<std::int64_t>(a) * b); }

int PowerOfTwo(int k) {
  const double p = std::pow(2.0, k);
  if (p >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::min();
  return static_cast<int>(p);
}

}  // namespace Score32

namespace {

constexpr int kRow = Board::kRowLength;
// A fall of one row; anything below it fell further.
constexpr int kFellOne = -1;

// The block a cell will score: its identity (0 for a piece made where no
// block stands any more) and its values when last seen.
struct Shown {
  BlockId id = 0;
  CellRecord record;
  int lastFall = 0;
};

using Cells = std::array<std::optional<Shown>, kBoardCells>;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

ClearScore Board::ScoreClear(const Board& beforeClear, const SpecialClear& special, const GoldEffect& gold,
                             const ClearScoreInput& input) const {
  Cells cells;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (!beforeClear.HaveBlock(pos)) continue;
    cells[static_cast<std::size_t>(pos)] =
        Shown{beforeClear.GetBlockId(pos), beforeClear.At(pos), input.lastFall[static_cast<std::size_t>(pos)]};
  }
  const auto cell = [&cells](int pos) -> std::optional<Shown>& { return cells[static_cast<std::size_t>(pos)]; };
  // A piece takes its cell, bound to the block that stands there now.
  const auto place = [&](const CellRecord& piece) {
    const int pos = piece[Key::Pos];
    if (OnBoard(pos) && piece.IsBlock()) cell(pos) = Shown{GetBlockId(pos), piece, 0};
  };
  // A block still here reads as it is now; a block gone, as it left.
  const auto recordOf = [this](int pos, const Shown& shown) -> const CellRecord& {
    return shown.id != 0 && GetBlockId(pos) == shown.id ? At(pos) : shown.record;
  };

  ClearScore result;
  const auto score = [&](int pos, int factor) -> std::optional<ScoredBlock> {
    if (!OnBoard(pos) || !cell(pos)) return std::nullopt;
    const CellRecord& r = recordOf(pos, *cell(pos));
    int value = Score32::Mul(input.unitBlockScore, r[Key::Length]);
    if (r[Key::Special] != 0) value = Score32::Mul(value, GetSpecialScoreTimesBySpecialType(r[Key::Special]));
    ScoredBlock scored{pos, Score32::Mul(value, factor), IsIce(pos)};
    result.total = Score32::Add(result.total, scored.value);
    if (scored.ice) {
      result.ice += 1;  // the block stays and only loses its ice
    } else {
      cell(pos).reset();
    }
    return scored;
  };

  const bool bronzeSplit = !special.clearSpecialEdgeBlocksBronze.empty();
  if (input.piecesBeforeRows) {
    // A block the gold colour clear took after its split keeps its place.
    for (int pos : special.clearSpecialEdgeBlocksBronze) {
      if (!OnBoard(pos)) continue;
      if (!gold.clearSpecialEdgeBlocksGold.empty() && Contains(gold.clearSpecialEdgeBlocksGold, pos)) continue;
      cell(pos).reset();
    }
    for (const CellRecord& piece : special.newBlocks) {
      if (HaveBlock(piece[Key::Pos])) place(piece);
    }
  }

  for (std::size_t k = 0; k < input.clearHang.size(); ++k) {
    const int hang = input.clearHang[k];
    ScoredRow row{hang, {}};
    bool sameRow = false, fellOne = false, fellMore = false;
    for (int pos = hang * kRow; pos < hang * kRow + kRow; ++pos) {
      if (!OnBoard(pos) || !cell(pos)) continue;
      const Shown& shown = *cell(pos);
      if (input.moved && !result.movedBlockCleared && shown.id != 0 && shown.id == input.moved->id) {
        const int d = hang - input.moved->oriHang;
        if (d == kFellOne) result.clearTypes.emplace_back("A1");
        if (d < kFellOne) result.clearTypes.emplace_back("A2");
        if (d == 0) sameRow = true;
        result.movedBlockCleared = true;
      } else if (shown.lastFall == kFellOne) {
        fellOne = true;
      } else if (shown.lastFall < kFellOne) {
        fellMore = true;
      }
      if (auto scored = score(pos, Score32::PowerOfTwo(static_cast<int>(k)))) row.blocks.push_back(*scored);
    }
    if (sameRow && fellOne) result.clearTypes.emplace_back("B1");
    if (sameRow && fellMore) result.clearTypes.emplace_back("B2");
    result.rows.push_back(std::move(row));
  }

  if (!input.piecesBeforeRows && bronzeSplit) {
    for (int pos : special.clearSpecialEdgeBlocksBronze) {
      if (OnBoard(pos)) cell(pos).reset();
    }
    for (const CellRecord& piece : special.newBlocks) {
      if (OnBoard(piece[Key::Pos])) cell(piece[Key::Pos]).reset();
      place(piece);
    }
  }
  if (!gold.specialGoldEffSplitBlocks.empty()) {
    for (int pos : gold.specialGoldEffSplitBlocks) {
      if (OnBoard(pos)) cell(pos).reset();
    }
    for (const CellRecord& piece : gold.specialGoldEffSplitBlocksNew) place(piece);
  }
  for (int pos : special.clearSpecialEdgeBlocks) {
    if (auto scored = score(pos, 1)) result.edgeBlocks.push_back(*scored);
  }
  for (int pos : gold.clearSpecialEdgeBlocksGold) {
    if (auto scored = score(pos, 1)) result.goldBlocks.push_back(*scored);
  }

  result.totalWithIce = result.ice >= 1 ? Score32::Mul(result.total, Score32::PowerOfTwo(result.ice)) : result.total;
  return result;
}

int ClearTypeCCombo(int clearCombo, bool movedBlockCleared) {
  if (clearCombo == 0) return movedBlockCleared ? 0 : 1;
  if (clearCombo >= 1) return movedBlockCleared ? clearCombo : clearCombo + 1;
  return 0;
}

}  // namespace gemglide
