// ReadyQueue: the queue of rows waiting to enter the board, element 0 being
// the next row (the one the ready strip shows).
//
// The play screen keeps its queue here so that the row rules can ask what
// is queued (a gold block waiting, how many stones) without reaching up into
// the presentation layer.
#pragma once

#include <vector>

#include "board/CellRecord.h"

namespace gemglide {

class ReadyQueue {
 public:
  static ReadyRows& ReadyBlocksData();
  // True when the queued rows together hold at least `count` records whose
  // Special is blockSpecialType; false for an empty queue.
  static bool ReadyGroupHaveBlockSpecialType(int blockSpecialType, int count);
  static void ResetState();
};

}  // namespace gemglide
