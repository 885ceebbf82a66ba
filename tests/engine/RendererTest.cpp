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

// A board-like scene of ten quads: a background, a shooting star behind the
// board, the board with three cells, a block on it, two overlapping quads
// whose order can swap, and a turned quad on top. The background, the board
// and the cells are scenery.
struct Scene {
  float star = 0, block = 0;
  bool swapped = false;
  Color background{0.5f, 0.5f, 0.5f, 1.0f};
};
constexpr std::size_t kSceneQuads = 10;

// A null sprite draws the star and the block as plain quads.
void DrawBoardScene(Renderer& r, const Sprite* sprite, const Scene& s) {
  r.BeginFrame();
  r.BeginScenery();
  r.DrawQuad(nullptr, Affine{}, Quad{-540, -960, 540, 960}, s.background);
  r.EndScenery();
  r.DrawQuad(sprite, Affine::Translate({s.star, 300}), Quad{-60, -60, 60, 60}, Color{1, 1, 1, 0.9f});
  r.BeginScenery();
  r.DrawQuad(nullptr, Affine{}, Quad{-400, -500, 400, 500}, Color{0.2f, 0.3f, 0.9f, 0.6f});
  for (int cell = 0; cell < 3; ++cell) {
    r.DrawQuad(nullptr, Affine::Translate({-300.0f + 250.0f * cell, -400}), Quad{-100, -100, 100, 100},
               Color{0.1f, 0.1f, 0.3f, 0.8f});
  }
  r.EndScenery();
  r.DrawQuad(sprite, Affine::Translate({s.block, -100}), Quad{-200, -100, 200, 100}, Color{1, 1, 1, 0.8f});
  const Color pair[2] = {{0.9f, 0.6f, 0.1f, 0.7f}, {0.1f, 0.9f, 0.6f, 0.7f}};
  for (int i = 0; i < 2; ++i) {
    const int which = s.swapped ? 1 - i : i;
    r.DrawQuad(nullptr, Affine::Translate({150.0f + 60.0f * which, 200}), Quad{-100, -100, 100, 100}, pair[which]);
  }
  r.DrawQuad(nullptr, Affine::RotateDegrees(30), Quad{-100, -50, 100, 50}, Color{1, 0, 0, 0.5f});
}

// Plain quads and sprites are drawn from the atlas's pages once it is in
// use (as in play), and each from its own texture or SDL's plain fill before.
// Rectangles drawn again cut the quads in them, as on the window's renderer,
// or clip them, as on SDL's software renderer; cut, the star and the block
// are plain quads, since the software renderer draws a cut axis-aligned
// sprite as a blit of whole source pixels.
enum class Drawing { kOwnTextures, kAtlas, kAtlasCutQuads };
class RendererAtlasTest : public RendererTest, public testing::WithParamInterface<Drawing> {};
INSTANTIATE_TEST_SUITE_P(AtlasOrNot, RendererAtlasTest,
                         testing::Values(Drawing::kOwnTextures, Drawing::kAtlas, Drawing::kAtlasCutQuads),
                         [](const testing::TestParamInfo<Drawing>& info) {
                           switch (info.param) {
                             case Drawing::kOwnTextures: return "OwnTextures";
                             case Drawing::kAtlas: return "Atlas";
                             case Drawing::kAtlasCutQuads: return "AtlasCutQuads";
                           }
                           return "";
                         });

TEST_P(RendererAtlasTest, FramesOverTheBackdropLookExactlyLikeFramesDrawnInFull) {
  Target full(false), layered(true);
  EXPECT_FALSE(layered.renderer->CutsQuads()) << "the software renderer clips";
  if (GetParam() != Drawing::kOwnTextures) {
    full.renderer->UseAtlas();
    layered.renderer->UseAtlas();
  }
  const bool cut = GetParam() == Drawing::kAtlasCutQuads;
  layered.renderer->SetCutsQuads(cut);
  // A sprite keeps one texture, for one renderer at a time: one each.
  auto fullSoft = SoftSprite(), layeredSoft = SoftSprite();
  const Sprite* fullSprite = cut ? nullptr : fullSoft.get();
  const Sprite* layeredSprite = cut ? nullptr : layeredSoft.get();
  const Color green{0.1f, 0.8f, 0.2f, 1.0f};
  constexpr std::size_t kAny = ~std::size_t{0};  // drawn in full: the backdrop waits
  struct Step {
    const char* what;
    Scene scene;
    std::size_t backdropQuads;  // after the frame
  };
  // A quad joins the backdrop after standing still in three frames drawn in
  // a row; the star moves in every frame, so that each one is drawn. The
  // scenery's picture is made while frames are drawn in full.
  const Step steps[] = {
      {"first frame: drawn in full", {-400, 0}, 0},
      {"nothing has stood still long enough", {-395, 0}, kAny},
      {"still not", {-390, 0}, kAny},
      {"all but the star in the backdrop, the star buried under the board", {-385, 0}, kSceneQuads - 1},
      {"the block moves under the smaller turned quad, which is drawn over it", {-380, 30}, kSceneQuads - 3},
      {"the block rests", {-375, 30}, kSceneQuads - 3},
      {"and rests", {-370, 30}, kSceneQuads - 3},
      {"and is back in the backdrop", {-365, 30}, kSceneQuads - 1},
      {"the pair swaps its order: one of them moved", {-360, 30, true}, kSceneQuads - 2},
      {"the pair rests", {-355, 30, true}, kSceneQuads - 2},
      {"and rests", {-350, 30, true}, kSceneQuads - 2},
      {"and is back in the backdrop", {-345, 30, true}, kSceneQuads - 1},
      {"the star in the open, not under the board", {-480, 30, true}, kSceneQuads - 1},
      {"the background changes: everything is under it", {-470, 30, true, green}, kAny},
      {"it rests", {-460, 30, true, green}, kAny},
      {"and rests", {-450, 30, true, green}, kAny},
      {"and is back in the backdrop", {-440, 30, true, green}, kSceneQuads - 1},
      {"everything moves", {-430, 60, false, green}, kAny},
      {"the star under the board again", {-400, 60, false, green}, kAny},
  };
  for (const Step& step : steps) {
    DrawBoardScene(*full.renderer, fullSprite, step.scene);
    DrawBoardScene(*layered.renderer, layeredSprite, step.scene);
    ASSERT_TRUE(full.renderer->EndFrame(false)) << step.what;
    ASSERT_TRUE(layered.renderer->EndFrame(false)) << step.what;
    if (step.backdropQuads != kAny) {
      EXPECT_EQ(layered.renderer->BackdropQuadCount(), step.backdropQuads) << step.what;
    }
    SDL_RenderFlush(full.sdl);
    SDL_RenderFlush(layered.sdl);
    ASSERT_EQ(std::memcmp(full.surface->pixels, layered.surface->pixels,
                          static_cast<std::size_t>(full.surface->pitch) * kHeight),
              0)
        << "the pixels differ: " << step.what;
  }
}

TEST_F(RendererTest, RectanglesDrawnAgainJoinTheBatchWhenTheirQuadsAreCut) {
  // The star moves behind the board, so that its rectangle is drawn again
  // from every quad there, each frame; the frame's draw calls, clipped and
  // cut.
  const auto callsOfAFrameBehindTheBoard = [](bool cut) {
    Target target(true);
    Renderer& r = *target.renderer;
    r.UseAtlas();
    r.SetCutsQuads(cut);
    long long calls = 0;
    for (float star = -400; star <= -350; star += 5) {
      DrawBoardScene(r, nullptr, Scene{star, 0});
      const long long before = r.DrawCalls();
      EXPECT_TRUE(r.EndFrame(false));
      calls = r.DrawCalls() - before;
    }
    EXPECT_EQ(r.BackdropQuadCount(), kSceneQuads - 1) << "all but the star";
    return calls;
  };
  EXPECT_EQ(callsOfAFrameBehindTheBoard(true), 2) << "the backdrop's copy, then one batch from the atlas";
  EXPECT_GT(callsOfAFrameBehindTheBoard(false), 2) << "a clip rectangle set and unset hands its quads over apart";
}

TEST_F(RendererTest, PlainQuadsShareTheBatchOfTheAtlasSpritesAroundThem) {
  Target target(false);
  Renderer& r = *target.renderer;
  auto sprite = SoftSprite();
  const Color grey{0.5f, 0.5f, 0.5f, 1.0f}, red{1, 0, 0, 1};
  // Before the atlas: the cleared target takes two plain fills, the two
  // plain quads under the sprite one, the sprite its own texture and the
  // plain quad over it one more.
  DrawScene(r, *sprite, 0, grey, red);
  long long before = r.DrawCalls();
  ASSERT_TRUE(r.EndFrame(true));
  EXPECT_EQ(r.DrawCalls() - before, 2 + 1 + 1 + 1);
  SDL_RenderFlush(target.sdl);
  const Uint32 middleBefore = static_cast<Uint32*>(target.surface->pixels)[kHeight / 2 * kWidth + kWidth / 2];
  r.UseAtlas();
  DrawScene(r, *sprite, 0, grey, red);
  before = r.DrawCalls();
  ASSERT_TRUE(r.EndFrame(true));
  EXPECT_EQ(r.DrawCalls() - before, 1) << "the clear, the plain quads and the sprite from one page";
  SDL_RenderFlush(target.sdl);
  const Uint32 middle = static_cast<Uint32*>(target.surface->pixels)[kHeight / 2 * kWidth + kWidth / 2];
  EXPECT_EQ(middle, middleBefore) << "the plain quad on top is the same red drawn from the white picture";
}

bool SamePixels(const Target& a, const Target& b) {
  SDL_RenderFlush(a.sdl);
  SDL_RenderFlush(b.sdl);
  return std::memcmp(a.surface->pixels, b.surface->pixels, static_cast<std::size_t>(a.surface->pitch) * kHeight) ==
         0;
}

// A sky and a board of translucent cells, one with a small mark of the given
// colour, as scenery; a block that rests on the board or moves along it, and
// a small spark high in the sky that moves in every frame (so that every
// frame is drawn).
void DrawSceneryScene(Renderer& r, const Sprite& sprite, float block, float spark, Color sky, Color mark) {
  r.BeginFrame();
  r.BeginScenery();
  r.DrawQuad(nullptr, Affine{}, Quad{-540, -960, 540, 960}, sky);
  for (int cell = 0; cell < 4; ++cell) {
    r.DrawQuad(&sprite, Affine::Translate({-300.0f + 200.0f * cell, -300}), Quad{-100, -100, 100, 100},
               Color{0.3f, 0.3f, 0.6f, 0.7f});
  }
  r.DrawQuad(nullptr, Affine::Translate({100, -300}), Quad{-20, -20, 20, 20}, mark);
  r.EndScenery();
  r.DrawQuad(&sprite, Affine::Translate({block, -300}), Quad{-90, -90, 90, 90}, Color{1, 0.6f, 0.2f, 0.9f});
  r.DrawQuad(nullptr, Affine::Translate({spark, 800}), Quad{-20, -20, 20, 20}, Color{1, 1, 1, 0.8f});
}

TEST_F(RendererTest, WhatMovesOverTheSceneryIsDrawnAgainFromItsPicture) {
  Target full(false), layered(true);
  auto fullSprite = SoftSprite(), layeredSprite = SoftSprite();
  const Color night{0.1f, 0.1f, 0.3f, 1.0f}, dawn{0.6f, 0.4f, 0.3f, 1.0f};
  const Color dim{0.3f, 0.3f, 0.6f, 0.7f}, lit{0.9f, 0.9f, 0.3f, 0.7f};
  float spark = -400;
  long long servedBefore = 0;
  // Frames with the block at x under the sky and a second cell of the colour.
  const auto frames = [&](int count, float block, Color sky, Color mark) {
    servedBefore = layered.renderer->RedrawsFromScenery();
    for (int i = 0; i < count; ++i, spark += 10) {
      DrawSceneryScene(*full.renderer, *fullSprite, block, spark, sky, mark);
      DrawSceneryScene(*layered.renderer, *layeredSprite, block, spark, sky, mark);
      ASSERT_TRUE(full.renderer->EndFrame(false));
      ASSERT_TRUE(layered.renderer->EndFrame(false));
      ASSERT_TRUE(SamePixels(full, layered)) << "frame " << i << " with the block at " << block;
    }
  };
  frames(20, -300, night, dim);  // everything settles
  frames(1, -100, night, dim);   // the block moves along the board
  EXPECT_GT(layered.renderer->RedrawsFromScenery(), servedBefore) << "the block's old and new place";
  frames(20, -100, night, dim);
  // The block moves onto a mark that changed in the same frame: the picture
  // of the mark is stale until a later frame.
  frames(1, 100, night, lit);
  frames(20, 100, night, lit);
  // The mark changes under the resting block, which leaves two frames later:
  // its box is drawn again while the new mark is in the scenery's picture
  // but not yet in the backdrop.
  frames(2, 100, night, dim);
  frames(1, 300, night, dim);
  frames(20, 100, night, lit);
  frames(20, 100, dawn, lit);  // the sky changes: its picture is made again
  frames(1, 300, dawn, lit);
  EXPECT_GT(layered.renderer->RedrawsFromScenery(), servedBefore) << "the picture caught up with the new sky";
}

TEST_F(RendererTest, APictureLostTakesTheBackdropWithIt) {
  Target full(false), layered(true);
  auto fullSprite = SoftSprite(), layeredSprite = SoftSprite();
  for (float star = 0; star < 50; star += 10) {
    DrawBoardScene(*layered.renderer, layeredSprite.get(), Scene{star, 0});
    layered.renderer->EndFrame(false);
  }
  ASSERT_GT(layered.renderer->BackdropQuadCount(), 0u);
  // The backdrop's texture lost its pixels with the picture (as when render
  // targets are reset): it must not be shown again as it is.
  SDL_SetRenderTarget(layered.sdl, nullptr);
  layered.renderer->Invalidate();
  EXPECT_EQ(layered.renderer->BackdropQuadCount(), 0u);
  for (float star = 50; star < 100; star += 10) {
    DrawBoardScene(*full.renderer, fullSprite.get(), Scene{star, 0});
    DrawBoardScene(*layered.renderer, layeredSprite.get(), Scene{star, 0});
    ASSERT_TRUE(full.renderer->EndFrame(false));
    ASSERT_TRUE(layered.renderer->EndFrame(false));
  }
  SDL_RenderFlush(full.sdl);
  SDL_RenderFlush(layered.sdl);
  EXPECT_EQ(std::memcmp(full.surface->pixels, layered.surface->pixels,
                        static_cast<std::size_t>(full.surface->pitch) * kHeight),
            0);
}

}  // namespace
}  // namespace gemglide
