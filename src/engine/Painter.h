// Painter: draws shapes into a sprite's pixels — the tool the procedural art
// is made with. Shapes are anti-aliased at their edges by coverage so that
// rounded blocks and circles look smooth when scaled.
#pragma once

#include <memory>

#include "engine/Math2D.h"

namespace gemglide {

class Sprite;

class Painter {
 public:
  explicit Painter(Sprite& sprite) : _sprite(sprite) {}

  // Rectangle with rounded corners (radius in pixels), filled with a
  // vertical gradient from `top` to `bottom`; coordinates from the top left.
  void RoundedRect(float x, float y, float w, float h, float radius, Color top, Color bottom);
  void Circle(float cx, float cy, float radius, Color color);
  // A ring of the given thickness inside radius.
  void Ring(float cx, float cy, float radius, float thickness, Color color);
  // A star with `points` tips.
  void Star(float cx, float cy, float outer, float inner, int points, Color color);
  // Blends color over the pixel with coverage 0 to 1.
  void Blend(int x, int y, Color color, float coverage);
  // Blends color over every pixel, each at the alpha of the same pixel of
  // mask (a silhouette of it).
  void BlendMask(const Sprite& mask, Color color);

 private:
  Sprite& _sprite;
};

}  // namespace gemglide
