#include "shell/BoardFrameView.h"

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {
// Space between the outermost cells and the frame's edge, in layout units.
constexpr float kFrameMargin = 14.0f;
// Gap between the board and the ready strip.
constexpr float kReadyGap = 50.0f;
}  // namespace

void BoardFrameView::Update(float) {
  if (!_laidOut) LayOut();
}

void BoardFrameView::LayOut() {
  _laidOut = true;
  Node& board = GetNode();
  const float w = static_cast<float>(Constant::BlockWidth), h = static_cast<float>(Constant::BlockHeight);
  const float left = static_cast<float>(Constant::BlockGroupEdgeLeft);
  const float bottom = static_cast<float>(Constant::BlockGroupEdgeBottom);
  const float boardW = w * Constant::Lie, boardH = h * Constant::Hang;

  Node& frame = board.AddChild("frame");
  frame.position = {left + boardW / 2, bottom + boardH / 2};
  frame.size = {boardW + 2 * kFrameMargin, boardH + 2 * kFrameMargin};
  frame.AddComponent<Image>(Assets::Get<Sprite>("Art/BoardFrame")).raycastTarget = false;
  // The frame, the cells and the ready strip never move: they lie under the
  // blocks, which the window draws over a kept picture of them.
  frame.scenery = true;

  auto cell = Assets::Get<Sprite>("Art/Cell");
  Node& cells = board.AddChild("cells");
  cells.scenery = true;
  for (int hang = 0; hang < Constant::Hang; ++hang) {
    for (int lie = 0; lie < Constant::Lie; ++lie) {
      Node& c = cells.AddChild("cell" + std::to_string(hang * Constant::Lie + lie));
      c.pivot = {0, 0};
      c.position = {left + lie * w, bottom + hang * h};
      c.size = {w, h};
      c.AddComponent<Image>(cell).raycastTarget = false;
    }
  }

  Node& ready = board.AddChild("readyFrame");
  ready.position = {left + boardW / 2, bottom - kReadyGap - h / 2};
  ready.size = {boardW + 2 * kFrameMargin, h + 2 * kFrameMargin};
  ready.AddComponent<Image>(Assets::Get<Sprite>("Art/ReadyFrame")).raycastTarget = false;
  ready.scenery = true;
}

}  // namespace gemglide
