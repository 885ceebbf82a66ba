// A quad cut to a rectangle keeps exactly the part inside it, and every
// corner of the cut carries what the whole quad has at that point.
#include "engine/VertexClip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gemglide {
namespace {

// A quad centred at (cx, cy), half sides hw and hh, turned by degrees; its
// texture coordinates run from (0, 0) to (1, 1) over its corners and its
// colour is one tint.
struct TestQuad {
  SDL_Vertex v[4];
  TestQuad(float cx, float cy, float hw, float hh, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      v[i].position = {cx + corners[i][0] * c - corners[i][1] * s, cy + corners[i][0] * s + corners[i][1] * c};
      v[i].tex_coord = {uv[i][0], uv[i][1]};
      v[i].color = {200, 100, 50, 128};
    }
  }
  // The texture coordinates the quad has at p: its affine map, solved from
  // three corners.
  SDL_FPoint UvAt(SDL_FPoint p) const {
    const float ex = v[1].position.x - v[0].position.x, ey = v[1].position.y - v[0].position.y;
    const float fx = v[3].position.x - v[0].position.x, fy = v[3].position.y - v[0].position.y;
    const float dx = p.x - v[0].position.x, dy = p.y - v[0].position.y;
    const float det = ex * fy - ey * fx;
    return {(dx * fy - dy * fx) / det, (ex * dy - ey * dx) / det};
  }
};

float Area(const SDL_Vertex* p, int n) {
  float twice = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint a = p[i].position, b = p[(i + 1) % n].position;
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

TEST(VertexClipTest, TheCutKeepsThePartInsideWithWhatTheQuadHasThere) {
  const ClipRect rect{10, 20, 70, 60};
  struct Case {
    const char* what;
    TestQuad quad;
    int corners;
    float area;
  };
  const Case cases[] = {
      {"inside: unchanged", TestQuad(40, 40, 10, 5, 0), 4, 20 * 10},
      {"outside: nothing", TestQuad(200, 40, 10, 5, 0), 0, 0},
      {"over one corner of the rectangle", TestQuad(10, 20, 10, 10, 0), 4, 10 * 10},
      {"wider and taller than it: the rectangle itself", TestQuad(40, 40, 100, 100, 0), 4, 60 * 40},
      {"across it: a band", TestQuad(40, 40, 100, 5, 0), 4, 60 * 10},
      // A square turned by 45 degrees about the rectangle's centre, with its
      // corners out beyond every side: an octagon.
      {"turned, its corners cut off", TestQuad(40, 40, 25, 25, 45), 8, 60 * 40 - 2 * (14.645f * 14.645f)},
      {"touching only at a corner: nothing", TestQuad(0, 10, 10, 10, 0), 0, 0},
  };
  for (const Case& c : cases) {
    SDL_Vertex out[kMaxClippedCorners];
    const int n = ClipQuad(c.quad.v, rect, out);
    ASSERT_EQ(n, c.corners) << c.what;
    EXPECT_NEAR(Area(out, n), c.area, 0.5f) << c.what;
    for (int i = 0; i < n; ++i) {
      const SDL_FPoint p = out[i].position;
      EXPECT_TRUE(p.x >= rect.x0 && p.x <= rect.x1 && p.y >= rect.y0 && p.y <= rect.y1) << c.what;
      const SDL_FPoint uv = c.quad.UvAt(p);
      EXPECT_NEAR(out[i].tex_coord.x, uv.x, 1e-5f) << c.what << ", corner " << i;
      EXPECT_NEAR(out[i].tex_coord.y, uv.y, 1e-5f) << c.what << ", corner " << i;
      EXPECT_EQ(out[i].color.r, 200) << c.what;
      EXPECT_EQ(out[i].color.a, 128) << c.what;
    }
  }
}

TEST(VertexClipTest, CornersOnASideOfTheRectangleLieExactlyOnIt) {
  // A turned quad whose cuts fall between pixels: a corner made on a side has
  // that side's coordinate exactly, so cut pieces of neighbouring
  // rectangles meet without a gap or an overlap.
  const ClipRect rect{13, 7, 41, 29};
  SDL_Vertex out[kMaxClippedCorners];
  const int n = ClipQuad(TestQuad(27.3f, 18.1f, 30, 4, 17).v, rect, out);
  ASSERT_GE(n, 3);
  int onSides = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint p = out[i].position;
    if (p.x == rect.x0 || p.x == rect.x1 || p.y == rect.y0 || p.y == rect.y1) ++onSides;
  }
  EXPECT_EQ(onSides, 4) << "the band leaves through the left and the right side";
}

}  // namespace
}  // namespace gemglide
