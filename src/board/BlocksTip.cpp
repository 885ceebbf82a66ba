#include "board/BlocksTip.h"

#include "board/Blocks.h"
#include "data/Constant.h"

namespace gemglide {

namespace {

constexpr int kCells = 80;
constexpr int kRow = Constant::Lie;
constexpr int kRows = Constant::Hang;

bool OnBoard(int index) { return index >= 0 && index < kCells; }

}  // namespace

void BlocksTip::SetBlocksData(const std::array<Record, 80>& blocksData) {
  for (int i = 0; i < kCells; ++i) {
    const Record& r = blocksData[static_cast<std::size_t>(i)];
    _oriBlocksData[static_cast<std::size_t>(i)] = r ? *r : CellRecord{};
  }
  _blocksData = _oriBlocksData;
  UpdateMap();
  _oriBlocksMap = _blocksMap;
}

void BlocksTip::Reload() {
  _blocksData = _oriBlocksData;
  _blocksMap = _oriBlocksMap;
}

void BlocksTip::UpdateMap() {
  _blocksMap.fill(0);
  for (const CellRecord& r : _blocksData) {
    for (int i = 0; i < r[BlockKey::Length]; ++i) {
      if (OnBoard(r[BlockKey::Pos] + i)) _blocksMap[static_cast<std::size_t>(r[BlockKey::Pos] + i)] = 1;
    }
  }
}

bool BlocksTip::IsEmpty(int index) const { return OnBoard(index) && _blocksMap[static_cast<std::size_t>(index)] == 0; }

bool BlocksTip::HaveBlock(int posIndex) const {
  return OnBoard(posIndex) && _blocksData[static_cast<std::size_t>(posIndex)][BlockKey::Length] != 0;
}

bool BlocksTip::HaveStone(int posIndex) const {
  return HaveBlock(posIndex) &&
         _blocksData[static_cast<std::size_t>(posIndex)][BlockKey::Special] == static_cast<int>(BlockSpecial::Stone);
}

std::array<int, 2> BlocksTip::GetEdgeIndex(const CellRecord& blockData) const {
  const int pos = blockData[BlockKey::Pos];
  const int length = blockData[BlockKey::Length];
  const int rowStart = Blocks::GetHangByPos(pos) * kRow;
  const int lie = Blocks::GetLieByPos(pos);
  int left = lie;
  while (left > 0 && IsEmpty(rowStart + left - 1)) --left;
  int right = lie;
  for (int c = lie + length; c < kRow; ++c) {
    if (!IsEmpty(rowStart + c)) break;
    right = c - length + 1;
  }
  return {left, right};
}

void BlocksTip::MoveBlock(const Move& moveData) {
  const int from = moveData[2];
  const int delta = moveData[0] + moveData[1] * kRow;
  if (delta == 0 || !OnBoard(from)) return;
  CellRecord r = _blocksData[static_cast<std::size_t>(from)];
  r[BlockKey::Pos] += delta;
  _blocksData[static_cast<std::size_t>(from)] = CellRecord{};
  if (OnBoard(r[BlockKey::Pos])) _blocksData[static_cast<std::size_t>(r[BlockKey::Pos])] = r;
  UpdateMap();
}

bool BlocksTip::DownBlocks() {
  bool fell = false;
  for (int pos = kRow; pos < kCells; ++pos) {
    if (!HaveBlock(pos)) continue;
    const int hang = pos / kRow;
    const int length = _blocksData[static_cast<std::size_t>(pos)][BlockKey::Length];
    int drop = 0;
    for (int j = 1; j <= hang; ++j) {
      bool clear = true;
      for (int c = 0; c < length && clear; ++c) clear = IsEmpty(pos - kRow * j + c);
      if (!clear) break;
      drop = j;
    }
    if (drop > 0) {
      MoveBlock({0, -drop, pos});
      fell = true;
    }
  }
  return fell;
}

bool BlocksTip::ClearBlocks(std::vector<int>& clearHang, std::vector<CellRecord>& clearSpecialBlocks) {
  clearHang.clear();
  clearSpecialBlocks.clear();
  const auto before = _blocksMap;
  for (int hang = 0; hang < kRows; ++hang) {
    bool full = true;
    for (int lie = 0; lie < kRow && full; ++lie) full = before[static_cast<std::size_t>(hang * kRow + lie)] != 0;
    if (!full) continue;
    clearHang.push_back(hang);
    for (int lie = 0; lie < kRow; ++lie) {
      const int pos = hang * kRow + lie;
      if (!HaveBlock(pos)) continue;
      CellRecord& r = _blocksData[static_cast<std::size_t>(pos)];
      if (r[BlockKey::Special] != 0) clearSpecialBlocks.push_back(r);
      if (r[BlockKey::Ice] > 1) {
        r[BlockKey::Ice] -= 1;
      } else {
        r = CellRecord{};
      }
    }
  }
  UpdateMap();
  return !clearHang.empty();
}

std::optional<BlocksTip::Move> BlocksTip::GetClearTips(const std::array<Record, 80>& blocksData) {
  SetBlocksData(blocksData);
  std::optional<Move> same, below;
  std::vector<int> clearHang;
  std::vector<CellRecord> specials;
  for (int pos = 0; pos < kCells; ++pos) {
    if (!HaveBlock(pos) || HaveStone(pos)) continue;
    const auto [left, right] = GetEdgeIndex(_blocksData[static_cast<std::size_t>(pos)]);
    const int lie = Blocks::GetLieByPos(pos);
    const int hang = Blocks::GetHangByPos(pos);
    std::vector<int> offsets;
    for (int d = -1; d >= left - lie; --d) offsets.push_back(d);
    for (int d = 1; d <= right - lie; ++d) offsets.push_back(d);
    for (int d : offsets) {
      const Move move{d, 0, pos};
      MoveBlock(move);
      if (DownBlocks() && ClearBlocks(clearHang, specials)) {
        for (int h : clearHang) {
          // The first far clear in scan order is the answer: nothing later
          // can take precedence over it.
          if (h != hang && h != hang - 1) {
            Reload();
            return move;
          }
          if (h == hang && !same) same = move;
          if (h == hang - 1 && !below) below = move;
        }
      }
      Reload();
    }
  }
  return same ? same : below;
}

int BlocksTip::CheckGoldWillClear(const std::array<Record, 80>& blocksData, const Move& moveData) {
  SetBlocksData(blocksData);
  int gold = -1;
  for (const CellRecord& r : _blocksData) {
    if (r[BlockKey::Special] == static_cast<int>(BlockSpecial::Gold)) gold = r[BlockKey::Pos];
  }
  MoveBlock(moveData);
  std::vector<int> clearHang;
  std::vector<CellRecord> specials;
  const bool cleared = DownBlocks() && ClearBlocks(clearHang, specials);
  Reload();
  if (!cleared || gold == -1) return -1;
  for (const CellRecord& r : specials) {
    if (r[BlockKey::Special] == static_cast<int>(BlockSpecial::Gold)) return gold;
  }
  return -1;
}

}  // namespace gemglide
