// Quad: the unit of drawing — a rectangle in a node's local units and the
// part of a sprite it shows.
#pragma once

namespace gemglide {

// A quad in a node's local units with the part of the sprite it shows
// (texture coordinates 0 to 1, v = 0 at the sprite's top row).
struct Quad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 1, u1 = 1, v1 = 0;
};

}  // namespace gemglide
