#include "engine/VertexClip.h"

#include <cmath>

namespace gemglide {
namespace {

// Twice the area (in square pixels) below which a cut covers nothing.
constexpr float kNoArea = 1e-4f;

Uint8 MixByte(Uint8 a, Uint8 b, float t) {
  if (a == b) return a;  // a quad's corners share one tint: kept exact
  return static_cast<Uint8>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

// The point at t along the edge from a to b, with everything it carries.
SDL_Vertex Along(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
  SDL_Vertex v;
  v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
  v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t,
                 a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
  v.color = {MixByte(a.color.r, b.color.r, t), MixByte(a.color.g, b.color.g, t), MixByte(a.color.b, b.color.b, t),
             MixByte(a.color.a, b.color.a, t)};
  return v;
}

// One side of the rectangle: keeps what lies on the inner side of the line
// where the coordinate axis (0: x, 1: y) equals limit.
int ClipSide(const SDL_Vertex* in, int count, int axis, float limit, bool keepBelow, SDL_Vertex* out) {
  const auto coord = [axis](const SDL_Vertex& v) { return axis == 0 ? v.position.x : v.position.y; };
  const auto inside = [&](const SDL_Vertex& v) { return keepBelow ? coord(v) <= limit : coord(v) >= limit; };
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const SDL_Vertex& from = in[i];
    const SDL_Vertex& to = in[(i + 1) % count];
    const bool fromIn = inside(from), toIn = inside(to);
    if (fromIn) out[written++] = from;
    if (fromIn != toIn) {
      const float t = (limit - coord(from)) / (coord(to) - coord(from));
      SDL_Vertex cut = Along(from, to, t);
      // Exactly on the line, whatever the rounding of t.
      (axis == 0 ? cut.position.x : cut.position.y) = limit;
      out[written++] = cut;
    }
  }
  return written;
}

}  // namespace

int ClipQuad(const SDL_Vertex (&quad)[4], const ClipRect& rect, SDL_Vertex (&out)[kMaxClippedCorners]) {
  SDL_Vertex a[kMaxClippedCorners], b[kMaxClippedCorners];
  for (int i = 0; i < 4; ++i) a[i] = quad[i];
  int n = ClipSide(a, 4, 0, rect.x0, false, b);
  n = ClipSide(b, n, 0, rect.x1, true, a);
  n = ClipSide(a, n, 1, rect.y0, false, b);
  n = ClipSide(b, n, 1, rect.y1, true, out);
  // What only touches the rectangle (along a side, at a corner) covers no
  // pixel: nothing to draw.
  float twiceArea = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint p = out[i].position, q = out[(i + 1) % n].position;
    twiceArea += p.x * q.y - q.x * p.y;
  }
  return n >= 3 && std::fabs(twiceArea) > kNoArea ? n : 0;
}

}  // namespace gemglide
