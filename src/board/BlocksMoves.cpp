// The four mechanics of the board: a block moves, unsupported blocks fall,
// full rows clear, and the board rises one row to let a new row in.
#include "board/Blocks.h"
#include "data/Constant.h"

namespace gemglide {

namespace {

constexpr int kRowCount = Constant::Hang;
constexpr int kRowWidth = Constant::Lie;
// A board that uses more rows than this is in danger of topping out.
constexpr int kSafeRowCount = 8;

// Moves the record in slot `from` by `delta` cells; the slot it leaves takes
// a new empty record. A target outside the board loses the block, which the
// callers never let happen.
void Shift(int from, int delta) {
  if (delta == 0 || from < 0 || from >= kBoardCells) return;
  Record r = Blocks::GetBlocksData()[static_cast<std::size_t>(from)];
  if (!r) return;
  (*r)[BlockKey::Pos] += delta;
  Blocks::SetBlockDataByIndex((*r)[BlockKey::Pos], r);
  Blocks::ClearBlockDataByIndex(from);
}

}  // namespace

void Blocks::MoveBlock(const MoveData& moveData) {
  const int columns = moveData[0];
  const int rows = moveData[1];
  const int pos = moveData[2];
  // A move carries one non-zero offset; should both be set, the block itself
  // takes both rather than an empty slot being pushed over another block.
  Shift(pos, columns + rows * kRowWidth);
  UpdateMap();
}

std::vector<FallEntry> Blocks::DownBlocks() {
  std::vector<FallEntry> falls;
  for (int pos = kRowWidth; pos < kBoardCells; ++pos) {
    if (!HaveBlock(pos)) continue;
    const int hang = GetHangByPos(pos);
    const int length = (*GetBlocksData()[static_cast<std::size_t>(pos)])[Key::Length];
    int drop = 0;
    for (int j = 1; j <= hang; ++j) {
      bool clear = true;
      for (int c = 0; c < length && clear; ++c) clear = IsEmpty(pos - kRowWidth * j + c);
      if (!clear) break;
      drop = j;
    }
    if (drop > 0) {
      falls.push_back({-drop, pos});
      MoveBlock({0, -drop, pos});
    }
  }
  return falls;
}

bool Blocks::ClearBlocks(std::vector<int>& clearHang, std::vector<Record>& clearSpecialBlocks) {
  clearHang.clear();
  clearSpecialBlocks.clear();
  // Fullness is judged on the map as it stood before any row was cleared.
  const BoardMap before = GetBlocksMap();
  for (int hang = 0; hang < kRowCount; ++hang) {
    bool full = true;
    for (int lie = 0; lie < kRowWidth && full; ++lie) full = before[static_cast<std::size_t>(hang * kRowWidth + lie)] != 0;
    if (!full) continue;
    clearHang.push_back(hang);
    for (int lie = 0; lie < kRowWidth; ++lie) {
      const int pos = hang * kRowWidth + lie;
      if (!HaveBlock(pos)) continue;
      Record r = GetBlocksData()[static_cast<std::size_t>(pos)];
      if (HaveSpecial(pos) && (*r)[Key::Special] != static_cast<int>(Special::Stone)) {
        clearSpecialBlocks.push_back(r);
      }
      if (HaveIce(pos)) {
        (*r)[Key::Ice] -= 1;  // the ice breaks; the block stays
      } else {
        ClearBlockDataByIndex(pos);
      }
    }
  }
  UpdateMap();
  return !clearHang.empty();
}

void Blocks::UpBlocks() {
  for (int pos = kBoardCells - 1; pos >= 0; --pos) {
    if (HaveBlock(pos)) MoveBlock({0, 1, pos});
  }
}

void Blocks::AddBlocks(const RowList& blocksData) {
  for (const Record& r : blocksData) {
    // A row record sits in row 0; anything else would land on another row.
    if (!r || (*r)[Key::Pos] < 0 || (*r)[Key::Pos] >= kRowWidth) continue;
    SetBlockDataByIndex((*r)[Key::Pos], r);
  }
  UpdateMap();
}

int Blocks::GetHangNum() {
  for (int pos = kBoardCells - 1; pos >= 0; --pos) {
    if (!IsEmpty(pos)) return GetHangByPos(pos) + 1;
  }
  return 0;
}

bool Blocks::IsDangerous() { return GetHangNum() > kSafeRowCount; }

}  // namespace gemglide
