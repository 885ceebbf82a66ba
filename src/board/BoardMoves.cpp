// The four mechanics of the board: a block moves, unsupported blocks fall,
// full rows clear, and the board rises one row to let a new row in.
#include "board/Board.h"
#include "data/Constant.h"

namespace gemglide {

namespace {

constexpr int kRowCount = Constant::Hang;
constexpr int kRowWidth = Constant::Lie;
// A board that uses more rows than this is in danger of topping out.
constexpr int kSafeRowCount = 8;

}  // namespace

// The slot the block leaves becomes empty. A target outside the board loses
// the block, which the callers never let happen.
void Board::Shift(int from, int delta) {
  if (delta == 0 || !OnBoard(from) || !At(from).IsBlock()) {
    if (!_mapInStep) UpdateMap();
    return;
  }
  CellRecord moved = At(from);
  const BlockId id = _ids[static_cast<std::size_t>(from)];
  const int length = moved[Key::Length];
  const int left = moved[Key::Pos];
  moved[Key::Pos] += delta;
  const int to = moved[Key::Pos];
  // A block already in the target slot would vanish, cells and all: only a
  // rebuild knows what it covered.
  bool inStep = _mapInStep && !(OnBoard(to) && At(to).IsBlock());
  At(from) = CellRecord{};
  _ids[static_cast<std::size_t>(from)] = 0;
  if (OnBoard(to)) {
    At(to) = moved;
    _ids[static_cast<std::size_t>(to)] = id;
  }
  if (!inStep) {
    UpdateMap();
    return;
  }
  _blocksMap.Uncover(left, length);
  if (OnBoard(to)) _blocksMap.Cover(to, length);
}

void Board::MoveBlock(const MoveData& moveData) {
  const int columns = moveData[0];
  const int rows = moveData[1];
  const int pos = moveData[2];
  // A move carries one non-zero offset; should both be set, the block itself
  // takes both rather than an empty slot being pushed over another block.
  Shift(pos, columns + rows * kRowWidth);
}

std::vector<FallEntry> Board::DownBlocks() {
  std::vector<FallEntry> falls;
  DownBlocks(falls);
  return falls;
}

bool Board::DownBlocks(std::vector<FallEntry>& falls) {
  falls.clear();
  for (int pos = kRowWidth; pos < kBoardCells; ++pos) {
    if (!HaveBlock(pos)) continue;
    const int hang = GetHangByPos(pos);
    const int length = At(pos)[Key::Length];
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
  return !falls.empty();
}

bool Board::ClearBlocks(std::vector<int>& clearHang, std::vector<CellRecord>& clearSpecialBlocks) {
  clearHang.clear();
  clearSpecialBlocks.clear();
  // Fullness is judged on the map as it stood before any row was cleared.
  const BoardMap before = _blocksMap;
  for (int hang = 0; hang < kRowCount; ++hang) {
    if (!before.RowFull(hang)) continue;
    clearHang.push_back(hang);
    for (int lie = 0; lie < kRowWidth; ++lie) {
      const int pos = hang * kRowWidth + lie;
      if (!HaveBlock(pos)) continue;
      CellRecord& r = At(pos);
      if (HaveSpecial(pos) && r[Key::Special] != static_cast<int>(Special::Stone)) clearSpecialBlocks.push_back(r);
      if (HaveIce(pos)) {
        r[Key::Ice] -= 1;  // the ice breaks; the block stays
        continue;
      }
      const int left = r[Key::Pos];
      const int length = r[Key::Length];
      r = CellRecord{};
      _ids[static_cast<std::size_t>(pos)] = 0;
      if (_mapInStep) _blocksMap.Uncover(left, length);
    }
  }
  if (!_mapInStep) UpdateMap();
  return !clearHang.empty();
}

void Board::UpBlocks() {
  for (int pos = kBoardCells - 1; pos >= 0; --pos) {
    if (HaveBlock(pos)) MoveBlock({0, 1, pos});
  }
}

void Board::AddBlocks(const RowList& blocksData) {
  for (const CellRecord& r : blocksData) {
    // A row record sits in row 0; anything else would land on another row.
    if (r[Key::Pos] < 0 || r[Key::Pos] >= kRowWidth) continue;
    SetBlockDataByIndex(r[Key::Pos], r);
  }
  UpdateMap();
}

int Board::GetHangNum() const {
  for (int pos = kBoardCells - 1; pos >= 0; --pos) {
    if (!IsEmpty(pos)) return GetHangByPos(pos) + 1;
  }
  return 0;
}

bool Board::IsDangerous() const { return GetHangNum() > kSafeRowCount; }

}  // namespace gemglide
