// WorstBoard: the worst board we know for the searches that play slides on a
// copy of the board (the idle hint, the drag preview) — every row
// "a..a..a.", so each block has wide slide ranges, every slide drops the
// block down a free column, and no row ever clears. Shared by the
// benchmarks so that they measure the same board.
#pragma once

#include "board/Blocks.h"

namespace gemglide::bench {

inline constexpr int kWorstBoardRows = 10;

// Puts the board on Blocks, replacing what was there.
inline void WorstCaseBoard() {
  Blocks::ResetData();
  for (int hang = 0; hang < kWorstBoardRows; ++hang) {
    for (int lie : {0, 3, 6}) {
      const int pos = hang * Board::kRowLength + lie;
      Blocks::SetBlockDataByIndex(pos, MakeRecord(1, 1 + (hang + lie) % 5, pos));
    }
  }
  Blocks::UpdateMap();
}

}  // namespace gemglide::bench
