#include "board/ReadyQueue.h"

namespace gemglide {

ReadyRows& ReadyQueue::ReadyBlocksData() {
  static ReadyRows rows;
  return rows;
}

bool ReadyQueue::ReadyGroupHaveBlockSpecialType(int blockSpecialType, int count) {
  const auto& rows = ReadyBlocksData();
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

}  // namespace gemglide
