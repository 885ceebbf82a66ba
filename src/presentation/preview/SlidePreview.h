// SlidePreview: what a slide would do, worked out before the player lets go
// — where the slid block comes to rest once everything has fallen, and which
// rows would then be full and clear.
//
// It plays the first pass of the turn on a copy of the board with the same
// rules the turn uses (the move, the falls, the clear), so what it shows is
// what the release will do to the board; the game's own board is never
// touched. Nothing here draws a random number, so looking ahead never changes
// the game. It stops at that first clear: what special blocks set off, and
// the falls and clears after it, are the turn's to show.
#pragma once

#include <vector>

#include "board/Board.h"

namespace gemglide {

struct SlidePreview {
  // The block's head cell once it has fallen, and its length; -1 and 0 when
  // the move names no block.
  int landingHead = -1;
  int length = 0;
  // The rows that would be full after the falls, lowest first.
  std::vector<int> clearRows;
  // The board after the move, the falls and the clear.
  Board after;
};

// move: [columns, 0, head posIndex before the slide], as a release hands it
// to the turn.
SlidePreview PreviewSlide(const Board& board, const MoveData& move);

}  // namespace gemglide
