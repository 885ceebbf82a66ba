// The board arrays: coordinates, queries, elementary updates and
// whole-board operations.
#include <cmath>

#include "board/Board.h"
#include "data/Constant.h"

namespace gemglide {

// Keeps the cell records, the block identities and the coverage map consistent while slots are
// read and written. Elementary updates change a record together with its identity and mark the map
// out of step; UpdateMap then derives the map afresh from the records. Emptiness and slide ranges
// are answered from the map, block, special and ice queries from the records, so after an
// elementary update the former stay stale until a rebuild.
int Board::FloorHang(int posIndex) { return static_cast<int>(std::floor(static_cast<float>(posIndex) * 0.125f)); }

// The header divides by kRowLength while this code uses Constant::Lie; differing values would give
// a cell mismatched row and column.
static_assert(Board::kRowLength == Constant::Lie);

// The remainder keeps the sign of its operand, so -1 gives -1, not 7.
int Board::GetLieByPos(int posIndex) { return posIndex % Constant::Lie; }

Vec3 Board::GetLocalPosByPosIndex(int posIndex) {
  const int lie = GetLieByPos(posIndex);
  const int hang = GetHangByPos(posIndex);
  return Vec3{static_cast<float>(Constant::BlockGroupEdgeLeft + Constant::BlockWidth * lie),
              static_cast<float>(Constant::BlockGroupEdgeBottom + Constant::BlockHeight * hang), 0.0f};
}

bool Board::HaveSpecial(int posIndex) const { return OnBoard(posIndex) && At(posIndex)[Key::Special] != 0; }

// Ice of exactly 1 counts for IsIce but not here.
bool Board::HaveIce(int posIndex) const { return OnBoard(posIndex) && At(posIndex)[Key::Ice] > 1; }

bool Board::IsIce(int posIndex) const { return OnBoard(posIndex) && At(posIndex)[Key::Ice] > 0; }

const CellRecord* Board::GetBlockDataByIndex(int index) const { return HaveBlock(index) ? &At(index) : nullptr; }

CellRecord* Board::GetBlockDataByIndex(int index) {
  if (!HaveBlock(index)) return nullptr;
  _mapInStep = false;
  return &At(index);
}

// Walks outward from the block over empty cells, so the map must be current. A length-2 block at
// column 3 with columns 0 and 7 covered gives {1, 5}.
std::array<int, 2> Board::GetEdgeIndex(const CellRecord& blockData) const {
  const int pos = blockData[Key::Pos];
  const int length = blockData[Key::Length];
  const int hang = GetHangByPos(pos);
  const int lie = GetLieByPos(pos);
  const int rowStart = hang * Constant::Lie;

  int left = lie;
  while (left > 0 && IsEmpty(rowStart + left - 1)) --left;

  int right = lie;
  for (int c = lie + length; c < Constant::Lie; ++c) {
    if (!IsEmpty(rowStart + c)) break;
    // Column c would be the block's last cell, so its head stands length - 1 further left.
    right = c - length + 1;
  }
  return {left, right};
}

void Board::SetBlockDataByIndex(int index, const CellRecord& data) {
  if (!OnBoard(index)) return;
  _mapInStep = false;
  At(index) = data;
  // Incrementing first keeps 0 free to mean no block.
  _ids[static_cast<std::size_t>(index)] = data.IsBlock() ? ++_lastId : 0;
}

void Board::ClearBlockDataByIndex(int index) {
  if (!OnBoard(index)) return;
  _mapInStep = false;
  At(index) = CellRecord{};
  _ids[static_cast<std::size_t>(index)] = 0;
}

void BoardMap::Mark(int from, int count, bool covered) {
  constexpr int kWordBits = 64;
  const int last = from + count - 1;
  const auto set = [&](std::size_t word, std::uint64_t bits) {
    if (covered) {
      _words[word] |= bits;
    } else {
      _words[word] &= ~bits;
    }
  };
  // One mask suffices within a word: from 10, count 3 gives 0b111 shifted by 10.
  if (count > 0 && from >= 0 && last < kBoardCells && from / kWordBits == last / kWordBits) {
    // A block lies inside one row, and rows never straddle a word.
    set(static_cast<std::size_t>(from / kWordBits), ((std::uint64_t{1} << count) - 1) << (from % kWordBits));
    return;
  }
  // Other ranges go cell by cell, dropping those off the board.
  for (int cell = from; cell <= last; ++cell) {
    if (Board::OnBoard(cell)) set(static_cast<std::size_t>(cell / kWordBits), std::uint64_t{1} << (cell % kWordBits));
  }
}

// The row must be on the board, as nothing checks it here. Row 9 starts at cell 72: second word,
// shift 8.
bool BoardMap::RowFull(int hang) const {
  constexpr std::uint64_t kRowBits = 0xFF;
  const int first = hang * Constant::Lie;
  return ((_words[static_cast<std::size_t>(first / 64)] >> (first % 64)) & kRowBits) == kRowBits;
}

std::ostream& operator<<(std::ostream& out, const BoardMap& map) {
  for (int cell = 0; cell < kBoardCells; ++cell) out << (map[static_cast<std::size_t>(cell)] ? '#' : '.');
  return out;
}

void Board::UpdateMap() {
  BoardMap map;
  for (const CellRecord& r : _blocksData) {
    // Coverage follows the record's own Pos, not its slot, so the two must agree.
    if (r[Key::Length] > 0) map.Cover(r[Key::Pos], r[Key::Length]);
  }
  _blocksMap = map;
  _mapInStep = true;
}

void Board::SetBlocksData(const BoardData& data) {
  for (int i = 0; i < kBoardCells; ++i) SetBlockDataByIndex(i, data[static_cast<std::size_t>(i)]);
  UpdateMap();
}

void Board::ResetData() {
  for (int i = 0; i < kBoardCells; ++i) ClearBlockDataByIndex(i);
  _iceRandomRate.reset();
  UpdateMap();
}

// Coverage depends only on Pos and Length, so these edits leave the map in step and identities
// unchanged.
const BoardData& Board::CheckSpecialBlockSwitch() {
  for (CellRecord& r : _blocksData) {
    int& special = r[Key::Special];
    const bool switchedOff = (special == static_cast<int>(Special::Rainbow) && !Constant::SpecialRainbowSwitch) ||
                             (special == static_cast<int>(Special::Bronze) && !Constant::SpecialBronzeSwitch) ||
                             (special == static_cast<int>(Special::Gold) && !Constant::SpecialGoldSwitch) ||
                             (special == static_cast<int>(Special::Stone) && !Constant::StoneSwitch);
    if (switchedOff) special = 0;
    if (!Constant::IceBlockSwitch && r[Key::Ice] > 0) r[Key::Ice] = 0;
  }
  return _blocksData;
}

}  // namespace gemglide
