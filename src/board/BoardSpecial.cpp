// Rainbow, bronze and gold blocks: what a special block does to the board
// when its row clears, and the chain in which special blocks set each other
// off.
#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "data/Constant.h"
#include "data/Tools.h"

namespace gemglide {

namespace {

constexpr int kRow = Constant::Lie;
constexpr int kGoldEffects = 3;
constexpr float kPercent = 100.0f;
// A length-3 edge block splits 1 + 2 for a draw of 1..5 out of 1..10.
constexpr int kSplitDrawMax = 10;
constexpr int kSplitDrawLeftSingle = 5;

bool Is(const CellRecord& r, BlockSpecial special) { return r[BlockKey::Special] == static_cast<int>(special); }

}  // namespace

// Frozen blocks lose their ice; others leave the board.
void Board::ClearOrThaw(int pos) {
  if (HaveIce(pos)) {
    At(pos)[Key::Ice] -= 1;
  } else {
    ClearBlockDataByIndex(pos);
  }
}

std::vector<int> Board::GetSpecialEdgeBlocks(const CellRecord& specialData) const {
  const int pos = specialData[Key::Pos];
  const int length = specialData[Key::Length];
  const auto isHead = [this](int p) { return !IsEmpty(p) && HaveBlock(p); };
  std::vector<int> edges;
  // Heads directly above or below the special block's cells.
  for (int c = pos; c < pos + length; ++c) {
    if (isHead(c + kRow)) edges.push_back(c + kRow);
    if (isHead(c - kRow)) edges.push_back(c - kRow);
  }
  // A block above that reaches over the head from the left.
  if (GetHangByPos(pos) < Constant::Hang - 1 && !IsEmpty(pos + kRow) && !HaveBlock(pos + kRow)) {
    for (int c = pos + kRow - 1; c >= 0; --c) {
      if (isHead(c)) {
        edges.push_back(c);
        break;
      }
    }
  }
  // A block below that reaches under the head from the left.
  if (!IsEmpty(pos - kRow) && !HaveBlock(pos - kRow)) {
    for (int c = pos - kRow - 1; c >= 0; --c) {
      if (isHead(c)) {
        edges.push_back(c);
        break;
      }
    }
  }
  return edges;
}

std::vector<int> Board::ClearEdges(const CellRecord& specialData, std::map<int, CellRecord>& cleared) {
  const std::vector<int> edges = GetSpecialEdgeBlocks(specialData);
  for (int pos : edges) {
    if (!HaveBlock(pos)) continue;
    cleared.emplace(pos, At(pos));
    ClearOrThaw(pos);
  }
  if (!edges.empty()) UpdateMap();
  return edges;
}

std::vector<int> Board::ClearSpecialEdgeBlocks(const CellRecord& specialData) {
  std::map<int, CellRecord> cleared;
  return ClearEdges(specialData, cleared);
}

std::vector<int> Board::SplitSpecialEdgeBlocks(const CellRecord& specialData, std::vector<CellRecord>& newBlocks,
                                               std::vector<std::array<int, 2>>& edgeToNew) {
  newBlocks.clear();
  edgeToNew.clear();
  std::vector<int> split;
  for (int pos : GetSpecialEdgeBlocks(specialData)) {
    if (!HaveBlock(pos)) continue;
    const CellRecord old = At(pos);
    const int length = old[Key::Length];
    if (Is(old, Special::Bronze) || Is(old, Special::Gold) || length < 2) continue;
    split.push_back(pos);
    ClearBlockDataByIndex(pos);
    int left = length / 2;
    if (length == 3) left = Tools::GetNumFromRange(1, kSplitDrawMax) <= kSplitDrawLeftSingle ? 1 : 2;
    const CellRecord leftPiece = MakePiece(old, left, pos);
    const CellRecord rightPiece = MakePiece(old, length - left, pos + left);
    SetBlockDataByIndex(pos, leftPiece);
    SetBlockDataByIndex(pos + left, rightPiece);
    newBlocks.push_back(leftPiece);
    newBlocks.push_back(rightPiece);
    edgeToNew.push_back({pos, pos + left});
  }
  if (!split.empty() || !newBlocks.empty()) UpdateMap();
  return split;
}

void Board::SplitBronze(SpecialClear& result, const CellRecord& bronze, int key) {
  std::vector<CellRecord> made;
  std::vector<std::array<int, 2>> info;
  const std::vector<int> split = SplitSpecialEdgeBlocks(bronze, made, info);
  result.clearSpecialEdgeBlocksBronze.insert(result.clearSpecialEdgeBlocksBronze.end(), split.begin(), split.end());
  result.newBlocks.insert(result.newBlocks.end(), made.begin(), made.end());
  result.specialEdgeBronzeToNew[key] = info;
}

SpecialClear Board::ResolveSpecialBlocks(const std::vector<CellRecord>& clearSpecialBlocks) {
  SpecialClear result;
  // What each block a rainbow cleared was, so that a special one among them
  // can take effect in its turn.
  std::map<int, CellRecord> cleared;
  std::vector<int>& edges = result.clearSpecialEdgeBlocks;

  for (const CellRecord& s : clearSpecialBlocks) {
    if (Is(s, Special::Rainbow)) {
      const std::vector<int> more = ClearEdges(s, cleared);
      edges.insert(edges.end(), more.begin(), more.end());
    } else if (Is(s, Special::Bronze)) {
      const std::size_t before = result.newBlocks.size();
      SplitBronze(result, s, s[Key::Pos]);
      if (result.newBlocks.size() > before) result.shouldVibrator = false;
    } else if (Is(s, Special::Gold)) {
      result.isSpecialGold = true;
      result.specialGoldPos = s[Key::Pos];
      result.shouldVibrator = false;
    }
  }

  // Chain: each walk, from the last entry to the first, sets off the
  // special blocks among the cleared ones and moves them out of the list;
  // what their rainbows clear joins the list for the next walk. The handled
  // entries go back at the end.
  const auto specialAt = [&](int pos) -> const CellRecord* {
    const auto it = cleared.find(pos);
    return it != cleared.end() && it->second[Key::Special] != 0 ? &it->second : nullptr;
  };
  const auto anySpecial = [&] { return std::any_of(edges.begin(), edges.end(), [&](int p) { return specialAt(p); }); };
  std::vector<int> handled;
  // Every walk removes its special entries and clears blocks from the
  // board, so the chain ends; the cap only guards an inconsistent board.
  for (int walk = 0; walk < kBoardCells && anySpecial(); ++walk) {
    std::vector<int> side;
    for (int i = static_cast<int>(edges.size()) - 1; i >= 0; --i) {
      const int pos = edges[static_cast<std::size_t>(i)];
      const CellRecord* found = specialAt(pos);
      if (!found) continue;
      const CellRecord record = *found;
      if (Is(record, Special::Gold)) {
        result.isSpecialGold = true;
        result.specialGoldPos = pos;
      } else if (Is(record, Special::Bronze)) {
        SplitBronze(result, record, record[Key::Pos]);
      } else if (Is(record, Special::Rainbow)) {
        const std::vector<int> more = ClearEdges(record, cleared);
        side.insert(side.end(), more.begin(), more.end());
      }
      handled.push_back(pos);
      edges.erase(edges.begin() + i);
    }
    edges.insert(edges.end(), side.begin(), side.end());
  }
  edges.insert(edges.end(), handled.begin(), handled.end());
  return result;
}

int Board::GetSpecialGoldEffType() {
  if (!_specialGoldEffRandomRate) {
    const std::vector<int> w = Tools::SplitInts(Constant::SpecialGoldEffWeight, ':');
    const auto weight = [&](std::size_t i) { return i < w.size() ? w[i] : 0; };
    float total = 0.0f;
    for (int part : w) total += static_cast<float>(part);
    if (total > 0.0f) {
      _specialGoldEffRandomRate = {static_cast<int>(std::ceil(weight(0) / total * kPercent)),
                                   static_cast<int>(std::ceil((weight(0) + weight(1)) / total * kPercent)),
                                   static_cast<int>(kPercent)};
    } else {
      // No weight at all: every gold block clears a colour.
      _specialGoldEffRandomRate = {static_cast<int>(kPercent), static_cast<int>(kPercent), static_cast<int>(kPercent)};
    }
  }
  const int n = Tools::GetNumFromRange(1, static_cast<int>(kPercent));
  for (int i = 0; i < kGoldEffects; ++i) {
    if ((*_specialGoldEffRandomRate)[static_cast<std::size_t>(i)] >= n) return i;
  }
  return static_cast<int>(SpecialGoldEffType::Color);
}

GoldEffect Board::ApplySpecialGoldEffect() {
  GoldEffect effect;
  effect.type = static_cast<SpecialGoldEffType>(GetSpecialGoldEffType());
  switch (effect.type) {
    case SpecialGoldEffType::NoNewBlocks:
      break;  // the play screen holds the rises back
    case SpecialGoldEffType::Split43:
      SplitB421(effect.specialGoldEffSplitBlocks, effect.specialGoldEffSplitBlocksNew,
                effect.specialGoldEffSplitEdgeToNew);
      break;
    case SpecialGoldEffType::Color:
      effect.clearSpecialEdgeBlocksGold = ClearColorBlocks().value_or(std::vector<int>{});
      break;
  }
  return effect;
}

std::optional<std::vector<int>> Board::ClearColorBlocks() {
  constexpr int kColors = static_cast<int>(BlockColor::Yellow);
  std::array<std::vector<int>, kColors + 1> groups;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (!HaveBlock(pos) || HaveSpecial(pos)) continue;
    const int color = At(pos)[Key::Color];
    if (color >= 1 && color <= kColors) groups[static_cast<std::size_t>(color)].push_back(pos);
  }
  const std::vector<int>* choice = nullptr;
  for (int color = 1; color <= kColors; ++color) {
    const std::vector<int>& group = groups[static_cast<std::size_t>(color)];
    if (group.empty()) continue;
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

int Board::ChangeGoldToCommon() {
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (HaveBlock(pos) && Is(At(pos), Special::Gold)) {
      At(pos)[Key::Special] = 0;
      return pos;
    }
  }
  return -1;
}

}  // namespace gemglide
