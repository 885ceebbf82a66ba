// BlocksTip: the clear-hint solver that the board model owns. It searches
// trial copies of the board for a slide that clears a row and never changes
// the live board.
#pragma once

namespace gemglide {

class BlocksTip {
 public:
  BlocksTip() = default;
};

}  // namespace gemglide
