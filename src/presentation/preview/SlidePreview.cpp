#include "presentation/preview/SlidePreview.h"

namespace gemglide {

SlidePreview PreviewSlide(const Board& board, const MoveData& move) {
  SlidePreview preview{-1, 0, {}, board};
  Board& copy = preview.after;
  const int from = move[2];
  if (!copy.HaveBlock(from)) return preview;
  preview.length = (*copy.GetBlockDataByIndex(from))[BlockKey::Length];
  copy.MoveBlock(move);
  int head = from + move[0] + move[1] * Board::kRowLength;
  // Each block falls at most once in a pass: follow the slid one.
  for (const FallEntry& fall : copy.DownBlocks()) {
    if (fall[1] == head) {
      head += fall[0] * Board::kRowLength;
      break;
    }
  }
  preview.landingHead = head;
  std::vector<CellRecord> specials;
  copy.ClearBlocks(preview.clearRows, specials);
  return preview;
}

}  // namespace gemglide
