/*
 * Turns one scripted move into positions for the "mask", "hand" and "target" children, and loops
 * the hand between start and goal. Board cells become units through the block size and the board's
 * left and bottom edges.
 */
#include "presentation/effects/GuideEff.h"

#include <cstdlib>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/DecorativeLoops.h"
#include "engine/Node.h"
#include "engine/Tweens.h"

namespace gemglide {

namespace {

// The block that lies on `cell`: its head and length (the cell itself, one
// long, when the cell is empty).
std::pair<int, int> BlockOnCell(int cell) {
  const int rowStart = cell - Blocks::GetLieByPos(cell);
  // Walks left to the nearest record, which alone decides. For a block of length 3 whose head is
  // two cells left of `cell`, head + 3 lies beyond `cell`, so it matches; a shorter one would not.
  for (int pos = cell; pos >= rowStart; --pos) {
    const CellRecord* record = Blocks::GetBlockDataByIndex(pos);
    if (!record) continue;
    const int length = (*record)[BlockKey::Length];
    if (length > 0 && pos + length > cell) return {pos, length};
    break;
  }
  return {cell, 1};
}

}  // namespace

void GuideEff::UpdateGuidePos(const GuideStep& guideData) {
  // The old endless loop must go first, or it would keep moving the hand.
  Tweens::Kill(TweenGroup);
  const float bw = static_cast<float>(Constant::BlockWidth);
  const float bh = static_cast<float>(Constant::BlockHeight);
  const float left = static_cast<float>(Constant::BlockGroupEdgeLeft);
  const float bottom = static_cast<float>(Constant::BlockGroupEdgeBottom);
  const auto [head, length] = BlockOnCell(guideData[0]);
  // Measured from the given cell, not the head, so any cell of the block may be named: column 4 to
  // 6 shifts the whole block by 2.
  const int columns = Blocks::GetLieByPos(guideData[1]) - Blocks::GetLieByPos(guideData[0]);
  const int hang = Blocks::GetHangByPos(head);
  Node& root = GetNode();

  if (Node* mask = root.Find("mask")) {
    const int rows = std::max(1, Blocks::GetHangNum());
    mask->size = {Constant::Lie * bw, bh * rows};
    mask->position = {left + Constant::Lie * bw / 2, bottom + bh * rows / 2};
  }

  const float centreY = bottom + (hang + 0.5f) * bh;
  if (Node* hand = root.Find("hand")) {
    const float x0 = left + (Blocks::GetLieByPos(head) + length / 2.0f) * bw;
    hand->position = {x0, centreY};
    hand->scale = {columns < 0 ? -1.0f : 1.0f, 1.0f};
    // Time grows with distance, giving the same pace for every move; the way back takes half as
    // long.
    const float slide = Constant::GuideOneBlockTime * static_cast<float>(std::abs(columns));
    auto loop = Tweens::MakeSequence();
    loop->AppendInterval(Constant::GuideEdgeWaitTime);
    loop->Append(Tweens::MoveX(*hand, x0 + columns * bw, slide));
    loop->AppendInterval(Constant::GuideEdgeWaitTime);
    loop->Append(Tweens::MoveX(*hand, x0, slide / 2));
    loop->SetLoops(Tween::Endless).SetUnscaled().SetId(TweenGroup);
    DecorativeLoops::Register(loop);
  }

  if (Node* target = root.Find("target")) {
    // The block falls as far as the destination lies below its row.
    const int rowsBelow = std::max(0, hang - Blocks::GetHangByPos(guideData[1]));
    target->size = {length * bw, bh};
    target->position = {left + (Blocks::GetLieByPos(head) + columns + length / 2.0f) * bw, centreY - rowsBelow * bh};
  }
}

}  // namespace gemglide
