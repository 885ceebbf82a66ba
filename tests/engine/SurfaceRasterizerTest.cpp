/*
 * Draws small scenes into memory surfaces and reads the pixels back. The rasterizer has two
 * routes: Draw paints a quad at once, while Queue and QueueClear collect work that Flush then
 * paints. The tests hold the two routes against each other, check the clear colours, check quads
 * that must change nothing, and compare the result with SDL's renderer. Surfaces share one 32-bit
 * format, so a pixel can be compared as a single integer.
 */
#include "engine/SurfaceRasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace gemglide {
namespace {

// Lets unique_ptr release surfaces through SDL, which allocated them; plain delete would be wrong
// here.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The fill is a raw pixel value, not a colour to be converted. RGBA32 stores the bytes in the
// order R, G, B, A, so on a little-endian machine 0xff102030 means alpha 0xff, blue 0x10, green
// 0x20 and red 0x30.
SurfacePtr MakeSurface(int w, int h, std::uint32_t fill) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FillRect(s.get(), nullptr, fill);
  return s;
}

// The pitch counts bytes and may include padding, so the row is found with a byte pointer before
// the cast to whole pixels. Neither x nor y is checked against the surface.
std::uint32_t& At(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// A texture with a gradient in every channel and a transparent corner.
SurfacePtr Gradient(int w, int h) {
  SurfacePtr t = MakeSurface(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Both sides must be at least 2, because the gradients divide by w - 1 and h - 1. With w =
      // 16, x = 15 gives red 255 and alpha 175; the cap at 255 matters only for x above 95.
      const std::uint32_t r = 255 * x / (w - 1), g = 255 * y / (h - 1), b = 128, a = (x < 2 && y < 2) ? 0 : 160 + x;
      At(t.get(), x, y) = r | g << 8 | b << 16 | std::min<std::uint32_t>(a, 255) << 24;
    }
  }
  return t;
}

struct Case {
  bool textured;
  Affine toPixels;
  Quad quad;
  Color color;
};

// Overlapping quads: rotated, scaled, flipped, plain, half off the surface,
// and across the borders of the bands Flush draws in parallel.
std::vector<Case> Scene() {
  // The order of the list matters: the quads overlap and most are translucent, so drawing them in
  // another order would give other pixels.
  return {
      {false, Affine::Translate({10, 5}), Quad{0, 0, 80, 70}, Color{0.2f, 0.4f, 0.9f, 1.0f}},
      {true, Affine::Translate({50, 45}) * Affine::RotateDegrees(30) * Affine::Scale({3, 2}), Quad{-10, -10, 10, 10},
       Color{1, 1, 1, 0.8f}},
      {true, Affine::Translate({-20, 20}), Quad{0, 0, 60, 40, 1, 0, 0, 1}, Color{1, 0.5f, 0.25f, 0.6f}},
      {true, Affine::Translate({70, 60}) * Affine::Scale({0.5f, 3.0f}), Quad{0, 0, 40, 15}, Color{0.5f, 1, 1, 1}},
      {false, Affine::Translate({30, 28}) * Affine::RotateDegrees(-50), Quad{0, 0, 25, 25}, Color{1, 1, 0, 0.3f}},
  };
}

TEST(SurfaceRasterizerTest, QueuedBandsGiveTheSamePixelsAsDrawingEachQuadAtOnce) {
  const SurfacePtr texture = Gradient(16, 12);
  const SurfacePtr direct = MakeSurface(100, 90, 0xff102030u), banded = MakeSurface(100, 90, 0xff102030u);
  SurfaceRasterizer one(direct.get()), queued(banded.get());
  for (const Case& c : Scene()) {
    one.Draw(c.textured ? texture.get() : nullptr, c.toPixels, c.quad, c.color);
    queued.Queue(c.textured ? texture.get() : nullptr, c.toPixels, c.quad, c.color);
  }
  // Queued quads reach the surface here, so the comparison has to come after it.
  queued.Flush();
  int drawn = 0;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 100; ++x) {
      ASSERT_EQ(At(banded.get(), x, y), At(direct.get(), x, y)) << "at " << x << ", " << y;
      // Counts pixels that left the background colour, since two untouched surfaces would also
      // compare equal. The opaque first quad alone covers 80 x 70 = 5600 of the 9000 pixels.
      drawn += At(direct.get(), x, y) != 0xff102030u;
    }
  }
  EXPECT_GT(drawn, 5000);  // the scene really drew
}

TEST(SurfaceRasterizerTest, ClearFillsBarsAndCanvasBeforeTheQuads) {
  const SurfacePtr target = MakeSurface(40, 70, 0x12345678u);
  SurfaceRasterizer rasterizer(target.get());
  // The canvas takes rows 10 to 59 of 70, which leaves a bar of ten rows above it and another
  // below. Rows 5 and 65 probe the bars, row 20 the canvas.
  rasterizer.QueueClear(0xff000000u, SDL_Rect{0, 10, 40, 50}, 0xff402010u);
  rasterizer.Queue(nullptr, Affine::Translate({0, 30}), Quad{0, 0, 5, 5}, Color{1, 1, 1, 1});
  rasterizer.Flush();
  EXPECT_EQ(At(target.get(), 20, 5), 0xff000000u);
  EXPECT_EQ(At(target.get(), 20, 65), 0xff000000u);
  EXPECT_EQ(At(target.get(), 20, 20), 0xff402010u);
  EXPECT_EQ(At(target.get(), 2, 32), 0xffffffffu);
}

TEST(SurfaceRasterizerTest, TransparentAndOffSurfaceQuadsLeaveThePixels) {
  const SurfacePtr target = MakeSurface(32, 32, 0xff808080u);
  SurfaceRasterizer rasterizer(target.get());
  rasterizer.Draw(nullptr, Affine::Translate({4, 4}), Quad{0, 0, 20, 20}, Color{1, 0, 0, 0.0f});
  rasterizer.Draw(nullptr, Affine::Translate({40, 4}), Quad{0, 0, 20, 20}, Color{1, 0, 0, 1});
  rasterizer.Draw(nullptr, Affine::Translate({4, -30}), Quad{0, 0, 20, 20}, Color{1, 0, 0, 1});
  // A horizontal scale of 0 flattens the quad to no width, and such a transform has no inverse.
  // The three draws before it cover zero alpha, a quad right of the surface and one above it.
  rasterizer.Draw(nullptr, Affine::Scale({0, 1}), Quad{0, 0, 20, 20}, Color{1, 0, 0, 1});
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_EQ(At(target.get(), x, y), 0xff808080u);
  }
}

// The look matches SDL's own software renderer: the same tinted, scaled
// texture blended over the same background differs by a few levels at most
// away from the quad's edges.
TEST(SurfaceRasterizerTest, LooksLikeSdlsSoftwareRenderer) {
  // SDL reads this hint when a texture is created, so it has to be set before
  // SDL_CreateTextureFromSurface.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const SurfacePtr texture = Gradient(16, 16);
  const SurfacePtr ours = MakeSurface(64, 64, 0xff203040u), sdl = MakeSurface(64, 64, 0xff203040u);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
  ASSERT_NE(renderer, nullptr);
  SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(renderer, texture.get());
  SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
  const SDL_Color tint{255, 200, 100, 220};
  const SDL_FPoint corners[4] = {{8, 8}, {56, 8}, {56, 56}, {8, 56}};
  const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SDL_Vertex vertices[4];
  for (int i = 0; i < 4; ++i) vertices[i] = SDL_Vertex{corners[i], tint, uv[i]};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer, sdlTexture, vertices, 4, indices, 6);
  // SDL may batch its draw commands; without the flush the surface could still hold only the
  // background when it is read.
  SDL_RenderFlush(renderer);
  SurfaceRasterizer(ours.get()).Draw(texture.get(), Affine::Translate({8, 8}), Quad{0, 0, 48, 48, 0, 0, 1, 1},
                                     Color{1, 200 / 255.0f, 100 / 255.0f, 220 / 255.0f});
  int worst = 0;
  // Rows and columns 12 to 51 stay four pixels inside the quad, which spans 8 to 56.
  for (int y = 12; y < 52; ++y) {
    for (int x = 12; x < 52; ++x) {
      const std::uint32_t a = At(ours.get(), x, y), b = At(sdl.get(), x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        // The channels are cast to int first, as an unsigned 3 - 5 would wrap to a huge number
        // instead of giving a distance of 2.
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
      }
    }
  }
  EXPECT_LE(worst, 6);
  // The texture goes before its renderer, and the renderer before the surface it draws on, which
  // is freed at the end of the scope.
  SDL_DestroyTexture(sdlTexture);
  SDL_DestroyRenderer(renderer);
}

}  // namespace
}  // namespace gemglide
