/*
 * Turns a block's drag into the on-screen forecast of its release. Show reduces the drag to a
 * move, has PreviewSlide play it on a copy of the current board, and passes the result to Place,
 * which positions the outline and row glows. The remembered move and result stay in step: Show
 * sets both and Hide clears both. Nodes are hidden and reused rather than removed.
 */
#include "presentation/preview/DragPreview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/Node.h"
#include "engine/Shading.h"
#include "engine/Sprite.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/SlicedImage.h"
#include "presentation/preview/PreviewSetting.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// The art, one canvas unit per pixel, drawn in nine slices at any size.
constexpr int kOutlinePixels = 80;
constexpr float kOutlineRadius = 20.0f;
constexpr float kOutlineThickness = 7.0f;
constexpr float kOutlineGlow = 14.0f;
// The outline sits this far inside the landing cells.
constexpr float kOutlineInset = 3.0f;
const Color kOutline = Color::FromBytes(226, 244, 255, 220);

constexpr int kRowPixels = 64;
// How far the row's glow spills over the row, and how softly it fades there.
constexpr float kRowSpill = 16.0f;
const Color kRowGlow = Color::FromBytes(255, 230, 160, 80);

std::shared_ptr<Sprite> OutlineArt() {
  static const std::shared_ptr<Sprite> art =
      EffectArt::GlowFrame("Ui/PreviewLanding", kOutlinePixels, kOutlinePixels, kOutlineRadius, kOutlineThickness,
                           kOutlineGlow, Color{});
  return art;
}

// A band that is even in the middle and fades out over its last kRowSpill
// pixels, with rounded corners.
std::shared_ptr<Sprite> RowArt() {
  static const std::shared_ptr<Sprite> art =
      EffectArt::Shade("Ui/PreviewRow", kRowPixels, kRowPixels, [](float x, float y) {
        // With 64 pixels and a spill of 16, flat is 16: alpha is full up to 16 pixels from the
        // centre on either axis, then eases to zero at 32, the edge.
        const float flat = kRowPixels / 2.0f - kRowSpill;
        const float out = std::hypot(std::max(std::fabs(x) - flat, 0.0f), std::max(std::fabs(y) - flat, 0.0f));
        return Color{1.0f, 1.0f, 1.0f, shading::Ease(1.0f - out / kRowSpill)};
      });
  return art;
}

// The zero pivot makes position the lower-left corner, which the offsets in Place rely on. Parts
// start hidden until Place turns them on.
Node& Part(Node& parent, const std::string& name, std::shared_ptr<Sprite> art, float border, Color tint, bool fill) {
  Node& node = parent.AddChild(name);
  node.pivot = {0.0f, 0.0f};
  auto& image = node.AddComponent<SlicedImage>(std::move(art), border, 0.5f);
  image.color = tint;
  image.fillCentre = fill;
  node.SetActive(false);
  return node;
}

}  // namespace

DragPreview& DragPreview::AddTo(Node& parent) {
  Node& node = parent.AddChild(kNodeName);
  auto& preview = node.AddComponent<DragPreview>();
  preview._landing = &Part(node, "landing", OutlineArt(), kOutlinePixels / 2.0f, kOutline, false);
  return preview;
}

bool DragPreview::Wanted() { return PreviewSetting::IsOn() && !Player::IsInGuide(); }

void DragPreview::Show(int headPos, int columns) {
  if (columns == 0 || !Wanted()) {
    Hide();
    return;
  }
  const MoveData move{columns, 0, headPos};
  // Only the move is compared, not the board, so Hide must run before the same move is previewed
  // on a changed board.
  if (_move == move) return;
  _move = move;
  _shown = PreviewSlide(Blocks::Current(), move);
  Place(*_shown);
}

void DragPreview::Hide() {
  _move.reset();
  _shown.reset();
  if (_landing) _landing->SetActive(false);
  for (Node* row : _rows) row->SetActive(false);
}

// Place fills glows from the front of the pool, so skipping hidden ones keeps the order of
// clearRows.
std::vector<Node*> DragPreview::RowGlows() const {
  std::vector<Node*> shown;
  for (Node* row : _rows) {
    if (row->ActiveSelf()) shown.push_back(row);
  }
  return shown;
}

void DragPreview::Place(const SlidePreview& preview) {
  const float width = static_cast<float>(Constant::BlockWidth);
  const float height = static_cast<float>(Constant::BlockHeight);
  // The pool only grows: after a preview with three rows, one with two reuses the first two glows
  // and the loop below hides the third.
  while (_rows.size() < preview.clearRows.size()) {
    _rows.push_back(&Part(GetNode(), "row" + std::to_string(_rows.size()), RowArt(), kRowPixels / 2.0f, kRowGlow, true));
  }
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    Node* row = _rows[i];
    const bool used = i < preview.clearRows.size();
    row->SetActive(used);
    if (!used) continue;
    // Row r starts at cell r * kRowLength, so this is the row's leftmost cell.
    const Vec3 at = Board::GetLocalPosByPosIndex(preview.clearRows[i] * Board::kRowLength);
    row->position = {at.x - kRowSpill, at.y - kRowSpill};
    row->size = {width * Board::kRowLength + 2 * kRowSpill, height + 2 * kRowSpill};
  }
  if (!_landing) return;
  // A head of -1 means the move named no block, so there are no cells to outline.
  _landing->SetActive(preview.landingHead >= 0);
  if (preview.landingHead < 0) return;
  const Vec3 at = Board::GetLocalPosByPosIndex(preview.landingHead);
  _landing->position = {at.x + kOutlineInset, at.y + kOutlineInset};
  // The inset comes off both ends: a block of length 3 gets three cell widths less 6 units.
  _landing->size = {width * static_cast<float>(preview.length) - 2 * kOutlineInset, height - 2 * kOutlineInset};
  _landing->SetAsLastSibling();  // over the glows
}

}  // namespace gemglide
