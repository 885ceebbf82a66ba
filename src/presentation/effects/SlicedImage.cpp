/*
 * Draws a sprite as up to nine quads: cut lines through the node's rectangle and matching ones
 * through the sprite form two grids of three by three, and each cell of one is filled from its
 * partner in the other.
 */
#include "presentation/effects/SlicedImage.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace gemglide {

void SlicedImage::Draw(Renderer& renderer, const Affine& world, float alpha) {
  const Node& node = GetNode();
  const Vec2 lo = node.RectMin(), hi = node.RectMax();
  // Corners never overlap, however small the node.
  const float bx = std::min(border, (hi.x - lo.x) / 2), by = std::min(border, (hi.y - lo.y) / 2);
  const float f = std::clamp(spriteBorder, 0.0f, 0.5f);
  const float xs[4] = {lo.x, lo.x + bx, hi.x - bx, hi.x};
  const float ys[4] = {lo.y, lo.y + by, hi.y - by, hi.y};
  const float us[4] = {0.0f, f, 1.0f - f, 1.0f};
  const float vs[4] = {1.0f, 1.0f - f, f, 0.0f};  // v = 0 is the sprite's top row
  Color tint = color;
  tint.a *= alpha;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCentre) continue;
      // A node 40 wide with a border of 32 gets corners of 20, which leaves the middle column
      // without width.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      renderer.DrawQuad(sprite.get(), world, Quad{xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]}, tint);
    }
  }
}

}  // namespace gemglide
