/*
 * Compares two routes to the same picture, pixel by pixel: painting at once against painting put
 * off until first look, and blending a whole mask against blending its pixels one at a time. Both
 * sprites of a pair have the same size and run the same paint steps, so a difference can only come
 * from the route under test.
 */
#include "engine/Sprite.h"

#include "EngineFixture.h"
#include "engine/Painter.h"

namespace gemglide {
namespace {

using SpriteTest = EngineFixture;

TEST_F(SpriteTest, DeferredPaintingWaitsForTheFirstLookAndGivesTheSamePixels) {
  int painted = 0;
  const auto paint = [&painted](Sprite& s) {
    ++painted;
    Painter p(s);
    p.RoundedRect(0, 0, 64, 32, 10, Color::FromBytes(40, 200, 90, 120), Color::FromBytes(40, 90, 200, 60));
    p.RoundedRect(4, 4, 56, 24, 8, Color::FromBytes(200, 40, 40), Color::FromBytes(40, 40, 200));
  };
  const auto eager = Sprite::Create("eager", 64, 32, paint);
  EXPECT_EQ(painted, 1);

  // The switch is static and not tied to one sprite, so the eager sprite has to be created before
  // it is turned on.
  Sprite::SetDeferredPainting(true);
  const auto deferred = Sprite::Create("deferred", 64, 32, paint);
  EXPECT_EQ(painted, 1);  // not painted yet
  EXPECT_EQ(deferred->Width(), 64);
  EXPECT_EQ(deferred->Height(), 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_EQ(deferred->PixelAt(x, y), eager->PixelAt(x, y)) << x << "," << y;
  }
  // One run for the eager sprite and one for the first PixelAt on the deferred one; the other 2047
  // of its 64 x 32 lookups must not paint again.
  EXPECT_EQ(painted, 2);
  EXPECT_NE(deferred->Surface(), nullptr);
  EXPECT_EQ(painted, 2);  // painted once only

  // Opaque paint over translucent pixels leaves exactly its own colour.
  const std::uint32_t centre = eager->PixelAt(32, 16);
  EXPECT_EQ(centre & 0xffu, 0xffu);
  // Row 0 lies above the second rectangle, which starts at y = 4, so only the translucent first
  // one shows here.
  const std::uint32_t top = eager->PixelAt(32, 0);
  EXPECT_LT(top & 0xffu, 0xffu);
}

TEST_F(SpriteTest, AMaskBlendsEachPixelAsBlendingItAtTheMasksAlphaWould) {
  // A mask with every kind of alpha, blended over a picture that already
  // has translucent and opaque pixels.
  const auto mask = Sprite::Create("mask", 48, 24, [](Sprite& s) {
    Painter(s).RoundedRect(2, 2, 44, 20, 9, Color::FromBytes(255, 255, 255, 200), Color::FromBytes(0, 0, 0, 40));
  });
  const auto base = [](Sprite& s) {
    Painter(s).RoundedRect(0, 0, 30, 24, 6, Color::FromBytes(200, 40, 40, 90), Color::FromBytes(40, 40, 200, 255));
  };
  const Color paint = Color::FromBytes(250, 240, 180, 220);
  const auto byMask = Sprite::Create("byMask", 48, 24, [&](Sprite& s) {
    base(s);
    Painter(s).BlendMask(*mask, paint);
  });
  const auto byPixel = Sprite::Create("byPixel", 48, 24, [&](Sprite& s) {
    base(s);
    Painter p(s);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 48; ++x) {
        // Alpha is the low byte: a mask byte of 51 gives 0.2, so that pixel is blended at a fifth
        // of paint.a.
        const float alpha = (mask->PixelAt(x, y) & 0xffu) / 255.0f;
        if (alpha > 0.0f) p.Blend(x, y, Color{paint.r, paint.g, paint.b, paint.a * alpha}, 1.0f);
      }
    }
  });
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 48; ++x) ASSERT_EQ(byMask->PixelAt(x, y), byPixel->PixelAt(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace gemglide
