// BlocksTip: finds a slide that makes a row clear, for the idle hint, and
// tells whether a slide would clear a gold block.
//
// Every single slide is tried on a private working copy of the board; the
// live board, its records and its map are never touched. The working copy
// holds plain values rather than shared records, so resetting it between
// trials is one copy of the examined board instead of a parse of its JSON
// form, which keeps the exhaustive search well inside one frame.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "board/CellRecord.h"

namespace gemglide {

class BlocksTip {
 public:
  using Cells = std::array<CellRecord, 80>;
  using Move = std::array<int, 3>;

  // The hint for the given board: far clears (not the moved block's row nor
  // the one below it) first, then its own row, then the row below; none
  // when no slide clears a row.
  std::optional<Move> GetClearTips(const std::array<Record, 80>& blocksData);
  // Pos of the gold block when the slide clears a row holding a gold block,
  // otherwise -1.
  int CheckGoldWillClear(const std::array<Record, 80>& blocksData, const Move& moveData);
  // The working copy becomes a copy of the given board.
  void SetBlocksData(const std::array<Record, 80>& blocksData);

  // Elementary operations on the working copy, as on the live board.
  bool IsEmpty(int index) const;
  bool HaveBlock(int posIndex) const;
  bool HaveStone(int posIndex) const;
  std::array<int, 2> GetEdgeIndex(const CellRecord& blockData) const;
  void MoveBlock(const Move& moveData);
  // True when anything fell.
  bool DownBlocks();
  // Clears full rows (frozen blocks thaw); reports stones among the special
  // blocks, unlike the live board.
  bool ClearBlocks(std::vector<int>& clearHang, std::vector<CellRecord>& clearSpecialBlocks);
  const Cells& WorkingCopy() const { return _blocksData; }

 private:
  void Reload();
  void UpdateMap();

  Cells _oriBlocksData{};
  Cells _blocksData{};
  std::array<int, 80> _oriBlocksMap{};
  std::array<int, 80> _blocksMap{};
};

}  // namespace gemglide
