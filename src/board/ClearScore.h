// ClearScore: what one clear is worth, worked out by the rules as data.
//
// The play screen hands the board as it stood before the clear, the board
// after it (special blocks and gold effect included) and the few facts that
// only it keeps: the unit score, the block the player moved and the row it
// left, and how far each block fell last. Board::ScoreClear answers with
// every block that scores, where it is, what it adds and whether it is a
// frozen one that stays; the clear types the clear earns; and the totals
// before and after the ice doubling. The screen then shows and removes the
// scored blocks in the order given and adds the totals, nothing more.
//
// Scores are 32-bit and wrap around as 32-bit arithmetic does; Score32 is
// that arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/CellRecord.h"

namespace gemglide {

// Identity of a block on a board; 0 for no block.
using BlockId = std::uint32_t;

namespace Score32 {
// Sums and products are taken wide and cut back, so an overflow wraps and is
// never undefined.
int Add(int a, int b);
int Mul(int a, int b);
// 2^k; out of range becomes the most negative value.
int PowerOfTwo(int k);
}  // namespace Score32

// The block the player slid this turn, and the row it was in before.
struct MovedBlock {
  BlockId id = 0;
  int oriHang = 0;
};

// What only the play screen knows about a clear.
struct ClearScoreInput {
  int unitBlockScore = 1;
  // The cleared rows, ascending, as the clear found them.
  std::vector<int> clearHang;
  // Set in the first clear of a turn only.
  std::optional<MovedBlock> moved;
  // Rows each block fell in its last fall (0 or negative), by its head cell
  // before the clear; a rise sets them back to 0.
  std::array<int, kBoardCells> lastFall{};
  // The pieces of bronze splits take the split blocks' places before the rows
  // are scored (look "3"); otherwise only after them.
  bool piecesBeforeRows = false;
};

// One block that scores: its head cell, the points it adds (row factor
// included) and whether it is frozen, so it stays and only loses its ice.
struct ScoredBlock {
  int pos = 0;
  int value = 0;
  bool ice = false;
  bool operator==(const ScoredBlock&) const = default;
};

struct ScoredRow {
  int hang = 0;
  std::vector<ScoredBlock> blocks;  // left to right
  bool operator==(const ScoredRow&) const = default;
};

struct ClearScore {
  std::vector<ScoredRow> rows;            // lowest first; the n-th counts 2^n times
  std::vector<ScoredBlock> edgeBlocks;    // cleared by rainbow blocks, in their order
  std::vector<ScoredBlock> goldBlocks;    // cleared by the gold colour effect
  std::vector<std::string> clearTypes;    // "A1", "A2", "B1", "B2", in the order earned
  bool movedBlockCleared = false;         // the moved block lay in a cleared row
  int total = 0;                          // before the ice doubling
  int ice = 0;                            // frozen blocks among the scored ones
  int totalWithIce = 0;                   // total x 2^ice
};

// The combo to add to clear type "C" after the first clear of a turn, 0 for
// none: the rows cleared besides the moved block's own. clearCombo is the
// turn's rows minus one, this clear's included.
int ClearTypeCCombo(int clearCombo, bool movedBlockCleared);

}  // namespace gemglide
