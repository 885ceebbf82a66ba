// VertexClip: the part of a quad's polygon inside an axis-aligned rectangle.
//
// The renderer draws a rectangle of the picture again by cutting the quads
// that reach into it, rather than by setting SDL's clip rectangle: under a
// software GL each change of the clip rectangle costs as much as a change of
// texture, and a busy frame set it for every rectangle drawn again. The cut
// polygon carries the quad's texture coordinates and colours at its new
// corners, interpolated along the edges, so it samples what the whole quad
// samples at every pixel it covers.
#pragma once

#include <SDL_render.h>

namespace gemglide {

// A rectangle in output pixels: [x0, x1) x [y0, y1).
struct ClipRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Each of the rectangle's four sides can add one corner to a convex polygon.
constexpr int kMaxClippedCorners = 8;

// Writes the part of the convex polygon quad inside rect to out, corners in
// the quad's order; returns how many (0 when nothing is inside, else 3 to 8).
int ClipQuad(const SDL_Vertex (&quad)[4], const ClipRect& rect, SDL_Vertex (&out)[kMaxClippedCorners]);

}  // namespace gemglide
