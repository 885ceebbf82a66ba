// The cell record: six integers that describe one block, kept only in the
// board slot of the block's head (leftmost) cell.
//
// Records are plain values. A board copies them in and out, so a copy of a
// board is a separate board; what the play screen shows follows the board
// through the block's identity on the board (Board::GetBlockId), not through
// a shared object. The all-zero record is the empty record.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace gemglide {

enum class BlockKey : int { Length = 0, Color = 1, Pos = 2, Special = 3, Ice = 4, Prop = 5 };
enum class BlockColor : int { Blue = 1, Green = 2, Pink = 3, Red = 4, Yellow = 5 };
enum class BlockSpecial : int { Rainbow = 1, Bronze = 2, Gold = 3, Stone = 4 };
enum class SpecialGoldEffType : int { Color = 0, Split43 = 1, NoNewBlocks = 2 };

struct CellRecord {
  static constexpr std::size_t kSize = 6;
  std::array<int, kSize> values{};

  CellRecord() = default;
  CellRecord(int length, int color, int pos, int special = 0, int ice = 0, int prop = 0)
      : values{length, color, pos, special, ice, prop} {}

  int& operator[](BlockKey key) { return values[static_cast<std::size_t>(key)]; }
  int operator[](BlockKey key) const { return values[static_cast<std::size_t>(key)]; }
  int& operator[](std::size_t i) { return values[i]; }
  int operator[](std::size_t i) const { return values[i]; }

  // The record denotes a block exactly when its length is not 0.
  bool IsBlock() const { return values[0] != 0; }

  bool operator==(const CellRecord&) const = default;
};

constexpr int kBoardCells = 80;

// The 80 slots of a board in posIndex order; empty records where no block
// has its head.
using BoardData = std::array<CellRecord, kBoardCells>;
// A row waiting to enter the board: records whose Pos is their column.
using RowList = std::vector<CellRecord>;
// The rows waiting to enter, the next one first.
using ReadyRows = std::vector<RowList>;

inline CellRecord MakeRecord(int length, int color, int pos, int special = 0, int ice = 0, int prop = 0) {
  return CellRecord(length, color, pos, special, ice, prop);
}

// A piece of a split block: the block's colour, special kind, ice and prop,
// with its own length and head.
inline CellRecord MakePiece(const CellRecord& from, int length, int pos) {
  return MakeRecord(length, from[BlockKey::Color], pos, from[BlockKey::Special], from[BlockKey::Ice],
                    from[BlockKey::Prop]);
}

}  // namespace gemglide
