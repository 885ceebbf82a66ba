// Rainbow, bronze and gold blocks: what a special block does to the board
// when its row clears.
#include <cmath>

#include "board/Blocks.h"
#include "board/ReadyQueue.h"
#include "data/Constant.h"
#include "data/Tools.h"

namespace gemglide {

namespace {

// Carries out the effects of special blocks on their surroundings: clearing or splitting the
// blocks that touch one from above or below, removing a whole colour, and drawing which gold
// effect applies. The edge functions take the special block's record rather than a slot, so they
// still work after the block has left the board. Neighbours are found through the occupancy map,
// which must be current on entry; functions that remove or split blocks rebuild it once at the
// end.
constexpr int kRow = Constant::Lie;
constexpr int kGoldEffects = 3;
constexpr float kPercent = 100.0f;
// A length-3 edge block splits 1 + 2 for a draw of 1..5 out of 1..10.
constexpr int kSplitDrawMax = 10;
constexpr int kSplitDrawLeftSingle = 5;

bool IsHead(int pos) { return !Blocks::IsEmpty(pos) && Blocks::HaveBlock(pos); }

// Does no range check, so callers test the position with HaveBlock first.
Record& SlotAt(int pos) { return Blocks::GetBlocksData()[static_cast<std::size_t>(pos)]; }

// Frozen blocks lose their ice; others leave the board.
void ClearOrThaw(int pos) {
  if (Blocks::HaveIce(pos)) {
    (*SlotAt(pos))[BlockKey::Ice] -= 1;
  } else {
    Blocks::ClearBlockDataByIndex(pos);
  }
}

}  // namespace

// Returns first-cell positions and changes nothing. Only the blocks over or under the special
// block's first cell can start further left, so one leftward search per side completes the list.
// For a special block at 18 with length 2, a length-3 block at 25 covers 26 without starting there
// and is found by that search.
std::vector<int> Blocks::GetSpecialEdgeBlocks(const CellRecord& specialData) {
  const int pos = specialData[Key::Pos];
  const int length = specialData[Key::Length];
  std::vector<int> edges;
  // Heads directly above or below the special block's cells.
  for (int c = pos; c < pos + length; ++c) {
    if (IsHead(c + kRow)) edges.push_back(c + kRow);
    if (IsHead(c - kRow)) edges.push_back(c - kRow);
  }
  // A block above that reaches over the head from the left.
  if (GetHangByPos(pos) < Constant::Hang - 1 && !IsEmpty(pos + kRow) && !HaveBlock(pos + kRow)) {
    for (int c = pos + kRow - 1; c >= 0; --c) {
      if (IsHead(c)) {
        edges.push_back(c);
        break;
      }
    }
  }
  // A block below that reaches under the head from the left.
  if (!IsEmpty(pos - kRow) && !HaveBlock(pos - kRow)) {
    for (int c = pos - kRow - 1; c >= 0; --c) {
      if (IsHead(c)) {
        edges.push_back(c);
        break;
      }
    }
  }
  return edges;
}

// The returned list also names blocks that only lost ice and are still on the board.
std::vector<int> Blocks::ClearSpecialEdgeBlocks(const CellRecord& specialData) {
  const std::vector<int> edges = GetSpecialEdgeBlocks(specialData);
  for (int pos : edges) {
    if (HaveBlock(pos)) ClearOrThaw(pos);
  }
  if (!edges.empty()) UpdateMap();
  return edges;
}

// Cuts each touching block in two, leaving out bronze, gold and single-cell blocks. The outputs
// run in parallel: entry i of edgeToNew holds the positions of newBlocks 2i and 2i + 1.
std::vector<int> Blocks::SplitSpecialEdgeBlocks(const CellRecord& specialData, std::vector<Record>& newBlocks,
                                                std::vector<std::array<int, 2>>& edgeToNew) {
  newBlocks.clear();
  edgeToNew.clear();
  std::vector<int> split;
  for (int pos : GetSpecialEdgeBlocks(specialData)) {
    if (!HaveBlock(pos)) continue;
    // Copied by value because the slot is cleared before the pieces are made from it.
    const CellRecord old = *SlotAt(pos);
    const int special = old[Key::Special];
    const int length = old[Key::Length];
    if (special == static_cast<int>(Special::Bronze) || special == static_cast<int>(Special::Gold) || length < 2) {
      continue;
    }
    split.push_back(pos);
    ClearBlockDataByIndex(pos);
    // Even lengths halve, so 4 gives 2 + 2; length 3 has no even half and is settled by the draw.
    int left = length / 2;
    if (length == 3) left = Tools::GetNumFromRange(1, kSplitDrawMax) <= kSplitDrawLeftSingle ? 1 : 2;
    const Record leftPiece = MakePiece(old, left, pos);
    const Record rightPiece = MakePiece(old, length - left, pos + left);
    SetBlockDataByIndex(pos, leftPiece);
    SetBlockDataByIndex(pos + left, rightPiece);
    newBlocks.push_back(leftPiece);
    newBlocks.push_back(rightPiece);
    edgeToNew.push_back({pos, pos + left});
  }
  if (!split.empty() || !newBlocks.empty()) UpdateMap();
  return split;
}

int Blocks::GetSpecialGoldEffType() {
  std::vector<int>& thresholds = State().specialGoldEffRandomRate;
  // The weights are parsed once and kept as cumulative percentages. Weights 1:1:2 give 25, 50 and
  // 100, so a draw of 30 returns 1. Draws start at 1, so an effect whose leading weight is 0
  // cannot be chosen.
  if (thresholds.empty()) {
    const std::vector<int> w = Tools::SplitInts(Constant::SpecialGoldEffWeight, ':');
    const auto weight = [&](std::size_t i) { return i < w.size() ? w[i] : 0; };
    float total = 0.0f;
    for (int part : w) total += static_cast<float>(part);
    if (total > 0.0f) {
      thresholds = {static_cast<int>(std::ceil(weight(0) / total * kPercent)),
                    static_cast<int>(std::ceil((weight(0) + weight(1)) / total * kPercent)),
                    static_cast<int>(kPercent)};
    } else {
      // No weight at all: every gold block clears a colour.
      thresholds = {static_cast<int>(kPercent), static_cast<int>(kPercent), static_cast<int>(kPercent)};
    }
  }
  const int n = Tools::GetNumFromRange(1, static_cast<int>(kPercent));
  for (int i = 0; i < kGoldEffects; ++i) {
    if (thresholds[static_cast<std::size_t>(i)] >= n) return i;
  }
  return static_cast<int>(SpecialGoldEffType::Color);
}

// Removes the colour with the most blocks, counting blocks and not cells, and leaves special
// blocks alone. Returns nullopt if no ordinary block has a known colour; otherwise the positions
// include frozen blocks that merely lost ice.
std::optional<std::vector<int>> Blocks::ClearColorBlocks() {
  constexpr int kColors = static_cast<int>(Color::Yellow);
  std::array<std::vector<int>, kColors + 1> groups;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (!HaveBlock(pos) || HaveSpecial(pos)) continue;
    const int color = (*SlotAt(pos))[Key::Color];
    if (color >= 1 && color <= kColors) groups[static_cast<std::size_t>(color)].push_back(pos);
  }
  const std::vector<int>* choice = nullptr;
  for (int color = 1; color <= kColors; ++color) {
    const std::vector<int>& group = groups[static_cast<std::size_t>(color)];
    if (group.empty()) continue;
    // A tie is settled by a coin toss each time an equally large group turns up.
    if (!choice || group.size() > choice->size() ||
        (group.size() == choice->size() && Tools::GetNumFromRange(0, 1) == 1)) {
      choice = &group;
    }
  }
  if (!choice) return std::nullopt;
  for (int pos : *choice) ClearOrThaw(pos);
  UpdateMap();
  return *choice;
}

// Converts only the first gold block found and returns its position, or -1 if the board has none.
// The ready queue is not touched.
int Blocks::ChangeGoldToCommon() {
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && (*SlotAt(pos))[Key::Special] == static_cast<int>(Special::Gold)) {
      (*SlotAt(pos))[Key::Special] = 0;
      return pos;
    }
  }
  return -1;
}

// Counts gold waiting in the ready queue as well as on the board, which makes GetNextBlocksData
// hold back another one until both are free of it.
bool Blocks::BlocksHaveSpecialGold() {
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && (*SlotAt(pos))[Key::Special] == static_cast<int>(Special::Gold)) return true;
  }
  return ReadyQueue::ReadyGroupHaveBlockSpecialType(static_cast<int>(Special::Gold), 1);
}

}  // namespace gemglide
