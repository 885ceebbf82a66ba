// The cell record: six integers that describe one block, kept only in the
// board slot of the block's head (leftmost) cell.
//
// Records are shared by reference: the board model and the on-screen block
// items hold the same object, so a move or a thaw made by the model is seen
// by every holder at once. A null Record is treated everywhere like the
// all-zero (empty) record.
#pragma once

#include <array>
#include <memory>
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

  bool operator==(const CellRecord&) const = default;
};

using Record = std::shared_ptr<CellRecord>;
// A row waiting to enter the board: records whose Pos is their column.
using RowList = std::vector<Record>;

inline Record MakeRecord(int length, int color, int pos, int special = 0, int ice = 0, int prop = 0) {
  return std::make_shared<CellRecord>(length, color, pos, special, ice, prop);
}
inline Record MakeEmptyRecord() { return std::make_shared<CellRecord>(); }

// A piece of a split block: the block's colour, special kind, ice and prop,
// with its own length and head.
inline Record MakePiece(const CellRecord& from, int length, int pos) {
  return MakeRecord(length, from[BlockKey::Color], pos, from[BlockKey::Special], from[BlockKey::Ice],
                    from[BlockKey::Prop]);
}

}  // namespace gemglide
