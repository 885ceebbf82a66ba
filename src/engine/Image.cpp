/*
 * Turns a node's rectangle into one tinted quad, cutting position and texture coordinates by the
 * same share so that a partly filled picture is cropped, not squeezed.
 */
#include "engine/Image.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace gemglide {

void Image::SetNativeSize() {
  if (sprite) GetNode().size = {static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())};
}

void Image::Draw(Renderer& renderer, const Affine& world, float alpha) {
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f || (!sprite && !drawWithoutSprite)) return;
  const Node& node = GetNode();
  const Vec2 lo = node.RectMin(), hi = node.RectMax();
  // The quad's v runs from the bottom edge (v0) to the top edge (v1).
  Quad q{lo.x, lo.y, hi.x, hi.y, uvMin.x, uvMax.y, uvMax.x, uvMin.y};
  if (fillMethod == FillMethod::Horizontal) {
    q.x1 = lo.x + (hi.x - lo.x) * fill;
    q.u1 = uvMin.x + (uvMax.x - uvMin.x) * fill;
  } else {
    q.y1 = lo.y + (hi.y - lo.y) * fill;
    // v counts down from the top row, so with v from 0 to 1 and a fill of 0.25 the top edge gets
    // 0.75: the picture's bottom quarter.
    q.v1 = uvMax.y - (uvMax.y - uvMin.y) * fill;
  }
  Color tint = color;
  tint.a *= alpha;
  renderer.DrawQuad(sprite.get(), world, q, tint);
}

}  // namespace gemglide
