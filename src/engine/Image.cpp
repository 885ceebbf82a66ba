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
  if (fill <= 0.0f) return;
  const Node& node = GetNode();
  const Vec2 lo = node.RectMin(), hi = node.RectMax();
  Quad q{lo.x, lo.y, hi.x, hi.y, 0.0f, 1.0f, 1.0f, 0.0f};
  if (fillMethod == FillMethod::Horizontal) {
    q.x1 = lo.x + (hi.x - lo.x) * fill;
    q.u1 = fill;
  } else {
    q.y1 = lo.y + (hi.y - lo.y) * fill;
    q.v1 = 1.0f - fill;
  }
  Color tint = color;
  tint.a *= alpha;
  renderer.DrawQuad(sprite.get(), world, q, tint);
}

}  // namespace gemglide
