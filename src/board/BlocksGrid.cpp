// The board arrays: coordinates, queries, elementary updates and
// whole-board operations.
#include <cmath>

#include "board/Blocks.h"
#include "data/Constant.h"

namespace gemglide {

namespace {

// Keeps the board in one shared state with two views: an array of records, where a block sits in
// the slot of its first cell, and an occupancy map derived from them. HaveBlock and the ice and
// special queries read the records, while IsEmpty reads the map, so the map must be rebuilt with
// UpdateMap after blocks are added, moved or removed. SetBlocksData and ResetData do that
// themselves; the single-slot setters leave it to the caller.
bool OnBoard(int index) { return index >= 0 && index < kBoardCells; }

// The slot's record, or nullptr outside the board; a null slot reads like
// an empty record everywhere.
const CellRecord* Slot(int index) {
  if (!OnBoard(index)) return nullptr;
  return Blocks::State().blocksData[static_cast<std::size_t>(index)].get();
}

}  // namespace

BlocksState& Blocks::State() {
  static BlocksState state;
  return state;
}

void Blocks::ResetState() { State() = BlocksState{}; }

// The factor 0.125 fixes a row at eight cells and has to agree with Constant::Lie. Flooring keeps
// negative positions below the board: -1 gives row -1, where integer division would give 0.
int Blocks::GetHangByPos(int posIndex) {
  return static_cast<int>(std::floor(static_cast<float>(posIndex) * 0.125f));
}

int Blocks::GetLieByPos(int posIndex) { return posIndex % Constant::Lie; }

Vec3 Blocks::GetLocalPosByPosIndex(int posIndex) {
  const int lie = GetLieByPos(posIndex);
  const int hang = GetHangByPos(posIndex);
  return Vec3{static_cast<float>(Constant::BlockGroupEdgeLeft + Constant::BlockWidth * lie),
              static_cast<float>(Constant::BlockGroupEdgeBottom + Constant::BlockHeight * hang), 0.0f};
}

// An index off the board is not empty, so callers see the edges as if they were occupied.
bool Blocks::IsEmpty(int index) {
  return OnBoard(index) && State().blocksMap[static_cast<std::size_t>(index)] == 0;
}

// True only at a block's first cell; the other cells it covers need IsEmpty.
bool Blocks::HaveBlock(int posIndex) {
  const CellRecord* r = Slot(posIndex);
  return r && (*r)[Key::Length] != 0;
}

bool Blocks::HaveSpecial(int posIndex) {
  const CellRecord* r = Slot(posIndex);
  return r && (*r)[Key::Special] != 0;
}

// Ice above 1 still absorbs a clear, while a value of 1 is what remains after a thaw and counts
// for IsIce alone.
bool Blocks::HaveIce(int posIndex) {
  const CellRecord* r = Slot(posIndex);
  return r && (*r)[Key::Ice] > 1;
}

bool Blocks::IsIce(int posIndex) {
  const CellRecord* r = Slot(posIndex);
  return r && (*r)[Key::Ice] > 0;
}

Record Blocks::GetBlockDataByIndex(int index) {
  if (!HaveBlock(index)) return nullptr;
  return State().blocksData[static_cast<std::size_t>(index)];
}

BoardData& Blocks::GetBlocksData() { return State().blocksData; }

const BoardMap& Blocks::GetBlocksMap() { return State().blocksMap; }

// Gives the lowest and highest column the block's first cell can slide to. A length-2 block at
// column 2, with columns 0, 1, 4 and 5 empty and 6 taken, gets {0, 4}.
std::array<int, 2> Blocks::GetEdgeIndex(const CellRecord& blockData) {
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
    right = c - length + 1;
  }
  return {left, right};
}

void Blocks::SetBlockDataByIndex(int index, Record data) {
  if (!OnBoard(index)) return;
  State().blocksData[static_cast<std::size_t>(index)] = std::move(data);
}

void Blocks::ClearBlockDataByIndex(int index) {
  if (!OnBoard(index)) return;
  State().blocksData[static_cast<std::size_t>(index)] = MakeEmptyRecord();
}

void Blocks::UpdateMap() {
  BoardMap map{};
  for (const Record& r : State().blocksData) {
    if (!r) continue;
    const int length = (*r)[Key::Length];
    const int pos = (*r)[Key::Pos];
    for (int i = 0; i < length; ++i) {
      if (OnBoard(pos + i)) map[static_cast<std::size_t>(pos + i)] = 1;
    }
  }
  State().blocksMap = map;
}

void Blocks::SetBlocksData(BoardData data) {
  State().blocksData = std::move(data);
  UpdateMap();
}

void Blocks::ResetData() {
  BlocksState& s = State();
  for (Record& slot : s.blocksData) slot = MakeEmptyRecord();
  s.iceRandomRate = {};
  UpdateMap();
}

// Edits the records in place; length and position stay as they are, so the map needs no rebuild.
BoardData& Blocks::CheckSpecialBlockSwitch() {
  for (const Record& r : State().blocksData) {
    if (!r) continue;
    int& special = (*r)[Key::Special];
    const bool switchedOff = (special == static_cast<int>(Special::Rainbow) && !Constant::SpecialRainbowSwitch) ||
                             (special == static_cast<int>(Special::Bronze) && !Constant::SpecialBronzeSwitch) ||
                             (special == static_cast<int>(Special::Gold) && !Constant::SpecialGoldSwitch) ||
                             (special == static_cast<int>(Special::Stone) && !Constant::StoneSwitch);
    if (switchedOff) special = 0;
    if (!Constant::IceBlockSwitch && (*r)[Key::Ice] > 0) (*r)[Key::Ice] = 0;
  }
  return State().blocksData;
}

}  // namespace gemglide
