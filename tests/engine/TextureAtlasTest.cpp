// Sprites drawn from the shared atlas look exactly as when drawn from their
// own textures, share one texture, and a full atlas starts over only between
// frames.
#include "engine/TextureAtlas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace gemglide {
namespace {

constexpr int kSide = 160;

struct Target {
  Target()
      : surface(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32)),
        sdl(SDL_CreateSoftwareRenderer(surface)) {}
  ~Target() {
    Sprite::ForgetRenderer(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  SDL_Renderer* sdl;
};

// A sprite whose every pixel differs from its neighbours, translucent in
// places, so that reading one pixel too far shows.
std::shared_ptr<Sprite> Patterned(int w, int h, int seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  auto* pixels = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, (37 * x + seed * 50) % 256, (53 * y + seed * 90) % 256,
                                                 (x * y * 11 + seed) % 256, 120 + (x + y) * 9 % 136);
    }
  }
  return std::make_shared<Sprite>("patterned", s);
}

std::shared_ptr<Sprite> Twin(const Sprite& of) {
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(of.Surface(), SDL_PIXELFORMAT_RGBA32, 0);
  return std::make_shared<Sprite>("twin", copy);
}

// Three sprites side by side, scaled up and down, turned, and one showing
// only part of itself.
void DrawSprites(Renderer& r, const std::vector<const Sprite*>& sprites) {
  r.BeginFrame();
  r.DrawQuad(nullptr, Affine{}, Quad{-540, -960, 540, 960}, Color{0.3f, 0.3f, 0.3f, 1.0f});
  r.DrawQuad(sprites[0], Affine::Translate({-250, 500}), Quad{-230, -180, 230, 180}, Color{1, 1, 1, 1});
  r.DrawQuad(sprites[1], Affine::Translate({250, 500}) * Affine::RotateDegrees(30), Quad{-150, -150, 150, 150},
             Color{1, 0.8f, 0.9f, 0.9f});
  r.DrawQuad(sprites[2], Affine::Translate({-250, -300}), Quad{-40, -30, 40, 30}, Color{1, 1, 1, 1});
  r.DrawQuad(sprites[0], Affine::Translate({250, -300}), Quad{-200, -200, 200, 200, 0.25f, 0.75f, 0.75f, 0.25f},
             Color{1, 1, 1, 1});
}

class TextureAtlasTest : public EngineFixture {};

TEST_F(TextureAtlasTest, SpritesInTheAtlasLookExactlyAsFromTheirOwnTextures) {
  const auto a = Patterned(12, 9, 1), b = Patterned(7, 7, 2), c = Patterned(20, 5, 3);
  const auto ta = Twin(*a), tb = Twin(*b), tc = Twin(*c);
  Target packed, own;
  Renderer packedRenderer(packed.sdl), ownRenderer(own.sdl);
  packedRenderer.UseAtlas();
  DrawSprites(packedRenderer, {a.get(), b.get(), c.get()});
  ASSERT_TRUE(packedRenderer.EndFrame(true));
  DrawSprites(ownRenderer, {ta.get(), tb.get(), tc.get()});
  ASSERT_TRUE(ownRenderer.EndFrame(true));
  EXPECT_EQ(packedRenderer.Atlas().PageCount(), 1u);
  EXPECT_EQ(ownRenderer.Atlas().PageCount(), 0u);  // not using the atlas: own textures, no page made
  int differing = 0;
  for (int y = 0; y < kSide; ++y) {
    const auto* p = static_cast<const std::uint8_t*>(packed.surface->pixels) + y * packed.surface->pitch;
    const auto* o = static_cast<const std::uint8_t*>(own.surface->pixels) + y * own.surface->pitch;
    for (int x = 0; x < kSide * 4; ++x) differing += p[x] != o[x];
  }
  EXPECT_EQ(differing, 0);
}

// Smooth sampling at a sprite's edge reads one pixel beyond it: in the atlas
// that pixel must repeat the edge, as a texture of its own clamps to it.
TEST_F(TextureAtlasTest, EachSpriteIsPackedWithItsEdgePixelsRepeatedAroundIt) {
  const auto sprite = Patterned(3, 2, 4);
  std::vector<std::uint8_t> padded;
  ASSERT_TRUE(TextureAtlas::BorderedPixels(*sprite, padded));
  constexpr int kPaddedW = 5, kPaddedH = 4;
  ASSERT_EQ(padded.size(), static_cast<std::size_t>(kPaddedW * kPaddedH * 4));
  for (int y = 0; y < kPaddedH; ++y) {
    for (int x = 0; x < kPaddedW; ++x) {
      const int sx = std::clamp(x - 1, 0, 2), sy = std::clamp(y - 1, 0, 1);
      const std::uint8_t* expected = sprite->RowRGBA(sy) + sx * 4;
      EXPECT_EQ(std::memcmp(&padded[(y * kPaddedW + x) * 4], expected, 4), 0) << x << "," << y;
    }
  }
  EXPECT_FALSE(TextureAtlas::BorderedPixels(*Sprite::Create("empty", 0, 0), padded));
}

TEST_F(TextureAtlasTest, SmallSpritesShareOnePageAndTheRestKeepTheirOwn) {
  Target target;
  TextureAtlas atlas(target.sdl);
  const auto a = Patterned(12, 9, 1), b = Patterned(30, 40, 2);
  const auto first = atlas.Place(*a), second = atlas.Place(*b);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->texture, second->texture);
  const auto again = atlas.Place(*a);  // stays where it is
  ASSERT_TRUE(again);
  EXPECT_EQ(again->u0, first->u0);
  EXPECT_EQ(again->v0, first->v0);
  EXPECT_GT(first->u1, first->u0);
  EXPECT_GT(first->v1, first->v0);

  struct Case {
    const char* what;
    std::shared_ptr<Sprite> sprite;
  };
  const auto often = Patterned(10, 10, 3);
  often->SetChangesOften();
  const Case ownTexture[] = {
      {"wider than any packed picture", Sprite::Create("wide", TextureAtlas::kLargestPackedSide + 1, 4)},
      {"taller than any packed picture", Sprite::Create("tall", 4, TextureAtlas::kLargestPackedSide + 1)},
      {"made again often", often},
      {"empty", Sprite::Create("empty", 0, 0)},
  };
  for (const Case& c : ownTexture) EXPECT_FALSE(atlas.Place(*c.sprite)) << c.what;
  EXPECT_EQ(atlas.PageCount(), 1u);
}

TEST_F(TextureAtlasTest, AFullAtlasStartsOverAtTheNextFrameNotWithinOne) {
  Target target;
  // One page of 32 x 32: four 14 x 14 sprites (16 x 16 with their borders) fill it.
  TextureAtlas atlas(target.sdl, 32, 1);
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (int i = 0; i < 5; ++i) sprites.push_back(Patterned(14, 14, i));
  atlas.BeginFrame();
  std::vector<TextureAtlas::Placement> placed;
  for (int i = 0; i < 4; ++i) {
    const auto p = atlas.Place(*sprites[i]);
    ASSERT_TRUE(p) << i;
    placed.push_back(*p);
  }
  const auto tooBig = Patterned(31, 31, 9);  // 33 x 33 with its border: never fits
  EXPECT_FALSE(atlas.Place(*tooBig));
  atlas.BeginFrame();
  EXPECT_EQ(atlas.Restarts(), 0);  // it did not make the atlas start over
  EXPECT_FALSE(atlas.Place(*sprites[4]));  // no room: its own texture, this frame
  // Within the frame, what was placed stays placed.
  for (int i = 0; i < 4; ++i) {
    const auto p = atlas.Place(*sprites[i]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->u0, placed[i].u0);
    EXPECT_EQ(p->v0, placed[i].v0);
  }
  EXPECT_EQ(atlas.Restarts(), 0);
  atlas.BeginFrame();
  EXPECT_EQ(atlas.Restarts(), 1);
  EXPECT_TRUE(atlas.Place(*sprites[4]));  // packed again from the start
  EXPECT_EQ(atlas.PageCount(), 1u);
}

}  // namespace
}  // namespace gemglide
