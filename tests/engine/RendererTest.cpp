// The renderer draws a frame only when it differs from the last one, and a
// frame drawn over its backdrop looks exactly like one drawn in full.
#include "engine/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "EngineFixture.h"
#include "engine/Sprite.h"

namespace gemglide {
namespace {

constexpr int kWidth = 54, kHeight = 96;

// A software renderer on a surface in memory, as a window would draw.
struct Target {
  explicit Target(bool keepBackdrop)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
        sdl(SDL_CreateSoftwareRenderer(surface)),
        renderer(std::make_unique<Renderer>(sdl, keepBackdrop)) {}
  ~Target() {
    renderer.reset();
    Sprite::ForgetRenderer(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  SDL_Renderer* sdl;
  std::unique_ptr<Renderer> renderer;
};

std::shared_ptr<Sprite> SoftSprite() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  auto* pixels = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) pixels[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, 40 * x, 255, 30 * y, 32 * x);
  }
  return std::make_shared<Sprite>("soft", s);
}

// One frame of a board-like scene: a backdrop of big quads, then a
// translucent sprite at x and a plain quad of the given colour on top.
void DrawScene(Renderer& r, const Sprite& sprite, float x, Color backdrop, Color top) {
  r.BeginFrame();
  r.DrawQuad(nullptr, Affine{}, Quad{-540, -960, 540, 960}, backdrop);
  r.DrawQuad(nullptr, Affine{}, Quad{-400, -500, 400, 500}, Color{0.2f, 0.3f, 0.9f, 0.6f});
  r.DrawQuad(&sprite, Affine::Translate({x, 0}), Quad{-200, -200, 200, 200}, Color{1, 1, 1, 0.8f});
  r.DrawQuad(nullptr, Affine::RotateDegrees(30), Quad{-100, -50, 100, 50}, top);
}

class RendererTest : public EngineFixture {};

TEST_F(RendererTest, AFrameIsDrawnOnlyWhenItDiffersFromTheLastOneDrawn) {
  Target target(false);
  Renderer& r = *target.renderer;
  auto sprite = SoftSprite();
  const Color grey{0.5f, 0.5f, 0.5f, 1.0f}, red{1, 0, 0, 1};
  DrawScene(r, *sprite, 0, grey, red);
  EXPECT_TRUE(r.EndFrame(false));  // the first frame
  DrawScene(r, *sprite, 0, grey, red);
  EXPECT_FALSE(r.EndFrame(false));
  EXPECT_TRUE(r.EndFrame(true));  // asked for in full (a screenshot)
  DrawScene(r, *sprite, 1, grey, red);
  EXPECT_TRUE(r.EndFrame(false));  // a quad moved
  DrawScene(r, *sprite, 1, grey, red);
  sprite->MarkPixelsChanged();
  DrawScene(r, *sprite, 1, grey, red);
  EXPECT_TRUE(r.EndFrame(false));  // same place, new pixels
  DrawScene(r, *sprite, 1, grey, red);
  r.Invalidate();
  EXPECT_TRUE(r.EndFrame(false));  // the picture on screen was lost
}

TEST_F(RendererTest, FramesOverTheBackdropLookExactlyLikeFramesDrawnInFull) {
  Target full(false), layered(true);
  // A sprite keeps one texture, for one renderer at a time: one each.
  auto fullSprite = SoftSprite(), layeredSprite = SoftSprite();
  const Color grey{0.5f, 0.5f, 0.5f, 1.0f}, green{0.1f, 0.8f, 0.2f, 1.0f};
  struct Step {
    float x;
    Color backdrop, top;
    std::size_t backdropQuads;  // after the frame
  };
  const Step steps[] = {
      {0, grey, {1, 0, 0, 0.5f}, 0},    // first frame: drawn in full
      {10, grey, {1, 0, 0, 0.5f}, 2},   // the two big quads stood still: kept
      {20, grey, {0, 0, 1, 0.7f}, 2},   // drawn over the backdrop
      {20, green, {0, 0, 1, 0.7f}, 0},  // the background changed: in full again
      {30, green, {0, 0, 1, 0.7f}, 2},  // and kept again
  };
  for (const Step& step : steps) {
    DrawScene(*full.renderer, *fullSprite, step.x, step.backdrop, step.top);
    DrawScene(*layered.renderer, *layeredSprite, step.x, step.backdrop, step.top);
    ASSERT_TRUE(full.renderer->EndFrame(false));
    ASSERT_TRUE(layered.renderer->EndFrame(false));
    EXPECT_EQ(layered.renderer->BackdropQuadCount(), step.backdropQuads) << "at x " << step.x;
    SDL_RenderFlush(full.sdl);
    SDL_RenderFlush(layered.sdl);
    ASSERT_EQ(std::memcmp(full.surface->pixels, layered.surface->pixels,
                          static_cast<std::size_t>(full.surface->pitch) * kHeight),
              0)
        << "the pixels differ at x " << step.x;
  }
}

}  // namespace
}  // namespace gemglide
