#include "board/ReadyQueue.h"

namespace gemglide {

std::vector<RowList>& ReadyQueue::ReadyBlocksData() {
  static std::vector<RowList> rows;
  return rows;
}

bool ReadyQueue::ReadyGroupHaveBlockSpecialType(int blockSpecialType, int count) {
  const auto& rows = ReadyBlocksData();
  if (rows.empty()) return false;
  int found = 0;
  for (const RowList& row : rows) {
    for (const Record& r : row) {
      if (r && (*r)[BlockKey::Special] == blockSpecialType) ++found;
    }
  }
  return found >= count;
}

void ReadyQueue::ResetState() { ReadyBlocksData().clear(); }

}  // namespace gemglide
