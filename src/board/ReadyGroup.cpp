/*
 * Holds one process-wide list of rows, handed out by reference so callers edit it directly, and
 * counts its records of a given special kind.
 */
#include "board/ReadyGroup.h"

namespace gemglide {

std::vector<RowList>& ReadyGroup::ReadyBlocksData() {
  static std::vector<RowList> rows;
  return rows;
}

bool ReadyGroup::ReadyGroupHaveBlockSpecialType(int blockSpecialType, int count) {
  const auto& rows = ReadyBlocksData();
  if (rows.empty()) return false;
  int found = 0;
  for (const RowList& row : rows) {
    for (const Record& r : row) {
      // An empty entry is skipped before its record is read.
      if (r && (*r)[BlockKey::Special] == blockSpecialType) ++found;
    }
  }
  return found >= count;
}

void ReadyGroup::ResetState() { ReadyBlocksData().clear(); }

}  // namespace gemglide
