// The pictures of blocks: the five colours, each with its own glyph so that
// they stay apart without colour vision, the special blocks (rainbow,
// bronze, gold, stone), each with a pattern of its own and not only a tint,
// and the frost laid over a frozen block. All are one cell (CellPixels)
// high and one to four cells long.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/Painter.h"
#include "engine/ProceduralArt.h"
#include "engine/Shading.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {

using namespace shading;

constexpr int kColors = 5;
constexpr float kCornerRadius = 18.0f;
constexpr float kBlockInset = 4.0f;
constexpr float kCell = static_cast<float>(ProceduralArt::CellPixels);
// The colour glyph: half its size, and its rim.
constexpr float kGlyphHalf = 25.0f;
constexpr float kGlyphRim = 3.5f;

const Color kBronzeTop = Color::FromBytes(224, 146, 78);
const Color kBronzeBottom = Color::FromBytes(150, 84, 36);
const Color kBronzeRim = Color::FromBytes(88, 48, 20);
const Color kGoldTop = Color::FromBytes(255, 238, 150);
const Color kGoldBottom = Color::FromBytes(232, 160, 20);
const Color kGoldRim = Color::FromBytes(140, 88, 8);
const Color kStone = Color::FromBytes(132, 128, 122);
const Color kStoneGrout = Color::FromBytes(74, 70, 66);
const Color kFrost = Color::FromBytes(236, 248, 255);
const Color kIceBody = Color::FromBytes(110, 180, 245);
const Color kIceLine = Color::FromBytes(90, 160, 220);

// Distance to a block's rounded outline, from the pixel (x, y) of a sprite
// `width` wide (negative inside).
float BlockOutline(float x, float y, float width, float inset = kBlockInset) {
  return RoundBox(x - width / 2, y - kCell / 2, width / 2 - inset, kCell / 2 - inset, kCornerRadius);
}

// A small deterministic hash of a lattice point, 0..1.
float Hash(int a, int b, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(a) * 374761393u + static_cast<std::uint32_t>(b) * 668265263u +
                    static_cast<std::uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// The glyph of a block colour, as a distance around the cell centre (u to
// the right, v up, in pixels).
float GlyphDistance(int color, float u, float v) {
  const float s = kGlyphHalf;
  switch (color) {
    case 1:  // blue: a ring
      return std::fabs(std::hypot(u, v) - s * 0.72f) - s * 0.24f;
    case 2:  // green: a triangle pointing up
      return Convex(u, v, {{-s, -s * 0.8f}, {s, -s * 0.8f}, {0.0f, s}});
    case 3:  // pink: a diamond
      return (std::fabs(u) + std::fabs(v) - s * 1.1f) * 0.7071f;
    case 4:  // red: a square
      return RoundBox(u, v, s * 0.78f, s * 0.78f, 4.0f);
    case 5:  // yellow: a plus
      return std::min(RoundBox(u, v, s, s * 0.34f, 3.0f), RoundBox(u, v, s * 0.34f, s, 3.0f));
    default:
      return 1e9f;
  }
}

// A glossy rounded block: darker rim, gradient body, highlight band.
void PaintGlossyBox(Painter& p, int w, int h, Color base) {
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  p.RoundedRect(kBlockInset, kBlockInset, W - 2 * kBlockInset, H - 2 * kBlockInset, kCornerRadius, Shade(base, 0.7f),
                Shade(base, 0.55f));
  p.RoundedRect(kBlockInset + 6, kBlockInset + 6, W - 2 * kBlockInset - 12, H - 2 * kBlockInset - 14,
                kCornerRadius - 5, Lighten(base, 0.25f), base);
  p.RoundedRect(kBlockInset + 14, kBlockInset + 10, W - 2 * kBlockInset - 28, H * 0.22f, kCornerRadius - 10,
                WithAlpha(Color{}, 0.55f), WithAlpha(Color{}, 0.1f));
}

// A bevelled metal plate: rim, gradient body and a light upper edge.
Color MetalPlate(float x, float y, float width, Color top, Color bottom, Color rim, float rimWidth) {
  const float d = BlockOutline(x, y, width);
  const float t = std::clamp((y - kBlockInset) / (kCell - 2 * kBlockInset), 0.0f, 1.0f);
  Color body = Mix(top, bottom, t);
  // The bevel: lighter towards the top inner edge, darker at the bottom.
  const float inner = -d - rimWidth;
  if (inner >= 0.0f && inner < 5.0f) body = t < 0.5f ? Lighten(body, 0.35f) : Shade(body, 0.85f);
  return Outlined(d, rimWidth, body, rim);
}

// An embossed stroke or shape of distance d on a body: a light fill with a
// dark edge.
Color Emboss(Color under, float d, Color fill, Color edge, float edgeWidth) {
  return Over(under, Outlined(d, edgeWidth, fill, edge));
}

}  // namespace

std::shared_ptr<Sprite> ProceduralArt::MakeGlossyBox(const std::string& name, int width, int height, Color base) {
  return Sprite::Create(name, width, height, [=](Sprite& s) {
    Painter p(s);
    PaintGlossyBox(p, width, height, base);
  });
}

std::shared_ptr<Sprite> ProceduralArt::MakeBlock(int color, int length) {
  const Color base = BlockColor(color);
  const int w = CellPixels * length, h = CellPixels;
  return Sprite::Create(BlockKey(color, length), w, h, [=](Sprite& s) {
    Painter p(s);
    PaintGlossyBox(p, w, h, base);
    // One calm glyph per cell, lighter than the block with a darker rim.
    const Color fill = WithAlpha(Lighten(base, 0.55f), 0.92f);
    const Color rim = WithAlpha(Shade(base, 0.5f), 0.9f);
    ShadeOver(s, [=](float x, float y) {
      const float cell = std::floor(x / kCell);
      const float u = x - (cell + 0.5f) * kCell, v = kCell * 0.52f - y;
      return Outlined(GlyphDistance(color, u, v), kGlyphRim, fill, rim);
    });
  });
}

std::shared_ptr<Sprite> ProceduralArt::MakeSpecialBlock(int special, int length) {
  const float W = kCell * static_cast<float>(length);
  const int w = CellPixels * length, h = CellPixels;
  switch (special) {
    case 1:  // rainbow: bands of every block colour across the block, under a white rim
      return Shaded("special/rainbow_" + std::to_string(length), w, h, [W](float x, float y) {
        const float d = BlockOutline(x, y, W);
        const float band = (x + y) / 24.0f;
        const int index = static_cast<int>(std::floor(band)) % kColors;
        Color c = Lighten(BlockColor(index + 1), 0.15f);
        // A soft seam between bands, and gloss on the upper part.
        const float seam = std::fabs(band - std::floor(band) - 0.5f) * 2.0f;
        c = Shade(c, 1.0f - 0.18f * std::pow(seam, 6.0f));
        if (y < kCell * 0.34f) c = Lighten(c, 0.3f * (1.0f - y / (kCell * 0.34f)));
        return Outlined(d, 6.0f, c, Color::FromBytes(255, 255, 255));
      });
    case 2:  // bronze: a riveted plate with a cross cut in every cell
      return Shaded("special/bronze_" + std::to_string(length), w, h, [W](float x, float y) {
        Color c = MetalPlate(x, y, W, kBronzeTop, kBronzeBottom, kBronzeRim, 6.0f);
        if (c.a <= 0.0f) return c;
        const float cell = std::floor(x / kCell);
        const float u = x - (cell + 0.5f) * kCell, v = kCell / 2 - y;
        const float arm = 26.0f;
        const float cut = std::min(Capsule(u, v, {-arm, -arm}, {arm, arm}, 5.0f), Capsule(u, v, {-arm, arm}, {arm, -arm}, 5.0f));
        c = Emboss(c, cut, Color::FromBytes(255, 214, 160), kBronzeRim, 2.5f);
        // Rivets at the block's corners.
        for (float rx : {18.0f, W - 18.0f}) {
          for (float ry : {18.0f, kCell - 18.0f}) c = Emboss(c, std::hypot(x - rx, y - ry) - 5.0f, Color::FromBytes(250, 196, 140), kBronzeRim, 1.5f);
        }
        return c;
      });
    case 3:  // gold: a framed ingot with a star in every cell
      return Shaded("special/gold_" + std::to_string(length), w, h, [W, star = StarPoints(31.0f, 13.0f, 5)](float x, float y) {
        Color c = MetalPlate(x, y, W, kGoldTop, kGoldBottom, kGoldRim, 9.0f);
        if (c.a <= 0.0f) return c;
        // A diagonal shine across the upper left.
        const float shine = std::fabs((x - y * 0.6f) - W * 0.25f);
        if (shine < 10.0f) c = Lighten(c, 0.45f * (1.0f - shine / 10.0f));
        const float cell = std::floor(x / kCell);
        const float u = x - (cell + 0.5f) * kCell, v = kCell / 2 - y;
        return Emboss(c, Polygon(u, v, star), Color::FromBytes(255, 252, 228), kGoldRim, 3.0f);
      });
    default: {  // stone: grey cobbles with dark grout
      const int salt = length;
      return Shaded("special/stone_" + std::to_string(length), w, h, [W, salt](float x, float y) {
        const float d = BlockOutline(x, y, W);
        if (d > 1.0f) return Color{0, 0, 0, 0};
        // Cobbles: the nearest of a jittered lattice of points.
        constexpr float kStep = 34.0f;
        const int gx = static_cast<int>(std::floor(x / kStep)), gy = static_cast<int>(std::floor(y / kStep));
        float d1 = 1e9f, d2 = 1e9f;
        float shade = 1.0f;
        for (int j = -1; j <= 1; ++j) {
          for (int i = -1; i <= 1; ++i) {
            const float px = (gx + i + 0.2f + 0.6f * Hash(gx + i, gy + j, salt)) * kStep;
            const float py = (gy + j + 0.2f + 0.6f * Hash(gx + i, gy + j, salt + 7)) * kStep;
            const float dist = std::hypot(x - px, y - py);
            if (dist < d1) {
              d2 = d1;
              d1 = dist;
              shade = 0.85f + 0.3f * Hash(gx + i, gy + j, salt + 13);
            } else if (dist < d2) {
              d2 = dist;
            }
          }
        }
        Color c = shade <= 1.0f ? Shade(kStone, shade) : Lighten(kStone, (shade - 1.0f) * 2.0f);
        const float grout = std::clamp(1.0f - (d2 - d1) / 5.0f, 0.0f, 1.0f);
        c = Mix(c, kStoneGrout, grout);
        return Outlined(d, 5.0f, c, Color::FromBytes(58, 56, 54));
      });
    }
  }
}

std::shared_ptr<Sprite> ProceduralArt::MakeIceOverlay(int length) {
  const float W = kCell * static_cast<float>(length);
  return Shaded("ice_" + std::to_string(length), CellPixels * length, CellPixels, [W](float x, float y) {
    const float d = BlockOutline(x, y, W, 2.0f);
    if (d > 1.0f) return Color{0, 0, 0, 0};
    // Frost grows in from the rim with a ragged inner edge, over a cold
    // tint; facets of the ice cross every cell.
    const float ragged = 13.0f + 5.0f * std::sin(x * 0.21f) * std::cos(y * 0.17f) + 3.0f * std::sin((x + y) * 0.09f);
    Color c = WithAlpha(kIceBody, 0.26f);
    if (-d < ragged) c = WithAlpha(kFrost, 0.9f);
    const float cell = std::floor(x / kCell);
    const float u = x - (cell + 0.5f) * kCell, v = kCell / 2 - y;
    // Cracks of the ice across the cell, each a dark line with a light edge.
    float facets = 1e9f, facetLight = 1e9f;
    for (const auto& [a, b] : {std::pair{Vec2{-50, -30}, Vec2{50, 38}}, std::pair{Vec2{-22, -50}, Vec2{26, 50}},
                               std::pair{Vec2{-50, 22}, Vec2{50, -12}}}) {
      facets = std::min(facets, Capsule(u, v, a, b, 1.8f));
      facetLight = std::min(facetLight, Capsule(u, v, a + Vec2{0, 3}, b + Vec2{0, 3}, 1.3f));
    }
    c = Over(c, WithAlpha(Color{}, 0.7f * Cover(facetLight)));
    c = Over(c, WithAlpha(kIceLine, 0.9f * Cover(facets)));
    // Two glare streaks up left, and a six-armed crystal up right.
    const float glare = std::min(Capsule(u, v, {-40, 8}, {-14, 34}, 3.5f), Capsule(u, v, {-40, -8}, {-24, 8}, 2.5f));
    c = Over(c, WithAlpha(Color{}, 0.8f * Cover(glare)));
    const Vec2 flake{30.0f, 28.0f};
    float arms = 1e9f;
    for (int k = 0; k < 3; ++k) {
      const float a = 3.14159265f * k / 3.0f;
      const Vec2 dir{16.0f * std::cos(a), 16.0f * std::sin(a)};
      arms = std::min(arms, Capsule(u, v, flake - dir, flake + dir, 3.0f));
    }
    c = Over(c, Outlined(arms, 1.8f, Color{}, kIceLine));
    return Over(c, Outlined(d, 4.0f, WithAlpha(Color{}, 0.0f), WithAlpha(kIceLine, 0.95f)));
  });
}

std::shared_ptr<Sprite> ProceduralArt::MakeGoldShine(int length) {
  const int w = CellPixels * length, h = kGoldShineHeight;
  return Shaded("goldShine_" + std::to_string(length), w, h, [](float x, float y) {
    // A slanted band of light, brightest along its middle.
    const float across = std::fabs(x - 0.5f * y - 40.0f) / 22.0f;
    return WithAlpha(Color::FromBytes(255, 255, 235), 0.85f * std::max(0.0f, 1.0f - across * across));
  });
}

}  // namespace gemglide
