// BlocksTip: finds a slide that makes a row clear, for the idle hint, and
// tells whether a slide would clear a gold block.
//
// Every single slide is tried on its own copy of the board with the rules
// the game plays by (Board::MoveBlock, DownBlocks, ClearBlocks); the board
// asked about is never touched. A board copies in a few kilobytes without
// allocating, so the exhaustive search stays well inside one frame.
#pragma once

#include <optional>

#include "board/Board.h"

namespace gemglide {

class BlocksTip {
 public:
  // The hint for the given board: far clears (not the moved block's row nor
  // the one below it) first, then its own row, then the row below; none
  // when no slide clears a row. Stones are never slid.
  std::optional<MoveData> GetClearTips(const Board& board) const;
  // Pos of the gold block when the slide clears a row holding a gold block,
  // otherwise -1.
  int CheckGoldWillClear(const Board& board, const MoveData& moveData) const;
};

}  // namespace gemglide
