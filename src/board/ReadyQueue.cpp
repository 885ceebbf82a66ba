/*
 * Keeps the waiting rows in one shared queue that callers change through a reference, counts
 * special records across it, and registers its own clearing with the process state.
 */
#include "board/ReadyQueue.h"
#include "data/ProcessState.h"

namespace gemglide {

ReadyRows& ReadyQueue::ReadyBlocksData() {
  static ReadyRows rows;
  return rows;
}

bool ReadyQueue::ReadyGroupHaveBlockSpecialType(int blockSpecialType, int count) {
  const auto& rows = ReadyBlocksData();
  // An empty queue answers false even for a count of 0.
  if (rows.empty()) return false;
  int found = 0;
  for (const RowList& row : rows) {
    for (const CellRecord& r : row) {
      if (r[BlockKey::Special] == blockSpecialType) ++found;
    }
  }
  return found >= count;
}

void ReadyQueue::ResetState() { ReadyBlocksData().clear(); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ReadyQueue", [] {
  ReadyQueue::ResetState();
});

}  // namespace gemglide
