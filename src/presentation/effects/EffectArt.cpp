/*
 * Paints effect pictures from formulas. Most builders hand Shade a function that gives the colour
 * at a point measured from the sprite's centre; inside it, distance helpers describe the parts,
 * the smallest distance joins them, and Cover or Outlined turns the result into a soft edge.
 * StarShape and Silhouette draw through Painter instead. The painting functions keep copies of
 * what they need, so they do not depend on the caller's arguments staying alive.
 */
#include "presentation/effects/EffectArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Painter.h"
#include "engine/Shading.h"
#include "engine/Sprite.h"

namespace gemglide {

using shading::Capsule;
using shading::Convex;
using shading::Cover;
using shading::Mix;
using shading::Outlined;
using shading::RoundBox;
using shading::WithAlpha;

// Glows fainter than this are left out of frames.
constexpr float kClearBelow = 0.03f;

std::shared_ptr<Sprite> EffectArt::Shade(const std::string& name, int width, int height,
                                         const std::function<Color(float, float)>& shader) {
  // From the top-left pixel grid to the centred, y-up coordinates of the effects.
  return shading::Shaded(name, width, height, [width, height, shader](float px, float py) {
    // For a 100 by 60 sprite the grid point (0, 0) becomes (-50, 30); y is subtracted the other
    // way round to make it point up.
    return shader(px - width / 2.0f, height / 2.0f - py);
  });
}

std::shared_ptr<Sprite> EffectArt::Glow(const std::string& name, int width, int height, Color color, float power) {
  return Shade(name, width, height, [=](float x, float y) {
    // Each axis is divided by its own half size, so r is 1 along an ellipse that touches the
    // sprite's edges. With power 2 the strength halfway out is 0.25, and beyond about 0.83 it
    // drops under kClearBelow and is cut to nothing.
    const float r = std::hypot(x / (width / 2.0f), y / (height / 2.0f));
    const float a = std::pow(std::max(0.0f, 1.0f - r), power);
    return WithAlpha(color, a < kClearBelow ? 0.0f : color.a * a);
  });
}

std::shared_ptr<Sprite> EffectArt::Sparkle(const std::string& name, int size, Color color) {
  const float half = size / 2.0f;
  return Shade(name, size, size, [=](float x, float y) {
    // Both axes run from 0 at the centre to 1 at the edge. Weighting the other axis by 6 makes
    // each ray thin: at ax 0.5 the horizontal ray still has 0.5, but with ay at 0.1 it is gone.
    // The core ends at about 0.45 of the half size.
    const float ax = std::fabs(x) / half, ay = std::fabs(y) / half;
    // Two thin diamonds crossed, plus a round core.
    const float ray = std::max(std::max(0.0f, 1.0f - ax - ay * 6.0f), std::max(0.0f, 1.0f - ay - ax * 6.0f));
    const float core = std::max(0.0f, 1.0f - std::hypot(ax, ay) * 2.2f);
    const float a = std::clamp(ray * 1.6f + core * core, 0.0f, 1.0f);
    return WithAlpha(Mix(color, Color{}, core), color.a * a);
  });
}

std::shared_ptr<Sprite> EffectArt::StarShape(const std::string& name, int size, Color color) {
  return Sprite::Create(name, size, size, [size, color](Sprite& s) {
    Painter painter(s);
    const float c = size / 2.0f;
    // Painted from back to front: the larger, lighter star stays visible only as a rim around the
    // smaller one.
    painter.Star(c, c, c * 0.96f, c * 0.42f, 5, Mix(color, Color{}, 0.35f));
    painter.Star(c, c, c * 0.72f, c * 0.32f, 5, color);
    painter.Circle(c, c, c * 0.16f, WithAlpha(Color{}, 0.8f));
  });
}

std::shared_ptr<Sprite> EffectArt::Streak(const std::string& name, int width, int height, Color color) {
  return Shade(name, width, height, [=](float x, float y) {
    // The strength falls evenly across the width, but by a square root along the height, so the
    // streak keeps its brightness further towards the tips: halfway out the factors are 0.5 and
    // about 0.71.
    const float across = 1.0f - std::min(1.0f, std::fabs(x) / (width / 2.0f));
    const float along = 1.0f - std::min(1.0f, std::fabs(y) / (height / 2.0f));
    return WithAlpha(Mix(color, Color{}, across * across * 0.6f), color.a * across * std::sqrt(along));
  });
}

std::shared_ptr<Sprite> EffectArt::GlowFrame(const std::string& name, int width, int height, float radius,
                                             float thickness, float glow, Color color) {
  // One pixel is kept free on each side so that the soft outer edge fits into the sprite.
  const float halfW = width / 2.0f - 1.0f, halfH = height / 2.0f - 1.0f;
  return Shade(name, width, height, [=](float x, float y) {
    const float d = RoundBox(x, y, halfW, halfH, radius);  // negative inside
    // The product keeps only the band between the border and `thickness` inside it. With a
    // thickness of 4, d = -2 lies within both covers, while d = -10 makes the second distance +6
    // and drops out.
    const float line = Cover(d) * Cover(-d - thickness);
    // The inner glow fades out within a few glow widths; beyond, the frame
    // is fully clear (and costs nothing to draw).
    float inner = d < -thickness ? std::exp((d + thickness) / glow) : 0.0f;
    // The exponential passes 0.03 at about 3.5 glow widths, so a glow of 10 ends some 35 pixels
    // inside the line.
    if (inner < kClearBelow) inner = 0.0f;
    const float a = std::clamp(line + inner * 0.55f, 0.0f, 1.0f);
    return WithAlpha(Mix(color, Color{}, line * 0.35f), color.a * a);
  });
}

std::shared_ptr<Sprite> EffectArt::Panel(const std::string& name, int width, int height, float radius, Color top,
                                         Color bottom, Color rim, float rimWidth) {
  const float halfW = width / 2.0f - 1.0f, halfH = height / 2.0f - 1.0f;
  return Shade(name, width, height, [=](float x, float y) {
    const float t = 0.5f - y / height;  // 0 at the top, 1 at the bottom
    return Outlined(RoundBox(x, y, halfW, halfH, radius), rimWidth, Mix(top, bottom, t), rim);
  });
}

std::shared_ptr<Sprite> EffectArt::Arrow(const std::string& name, int width, int height, Color fill, Color rim) {
  const float w = width / 2.0f - 3.0f, h = height / 2.0f - 3.0f;
  const float headStart = w * 0.1f;
  const std::vector<Vec2> head{{headStart, -h}, {w, 0.0f}, {headStart, h}};
  return Shade(name, width, height, [=](float x, float y) {
    // The shaft reaches from -0.98w to 0.14w and so runs a little into the head, which begins at
    // 0.1w; this overlap keeps the two parts joined.
    const float shaft = RoundBox(x + w * 0.42f, y, w * 0.56f, h * 0.36f, h * 0.2f);
    const float d = std::min(shaft, Convex(x, y, {head[0], head[1], head[2]}));
    // Outlined gets the joined distance, so the rim follows the whole arrow and does not cross it
    // where shaft and head meet.
    return Outlined(d, 6.0f, fill, rim);
  });
}

std::shared_ptr<Sprite> EffectArt::Pointer(const std::string& name, int width, int height, Color color) {
  const float w = width / 2.0f - 1.0f, h = height / 2.0f - 1.0f;
  return Shade(name, width, height, [=](float x, float y) {
    // The corners run counter-clockwise with y up, as in the Convex calls of Arrow and Blade; keep
    // to that winding when changing them.
    return WithAlpha(color, color.a * Cover(Convex(x, y, {{-w, h}, {0.0f, -h}, {w, h}})));
  });
}

std::shared_ptr<Sprite> EffectArt::CheckMark(const std::string& name, int size, Color fill, Color rim) {
  const float s = size / 2.0f;
  return Shade(name, size, size, [=](float x, float y) {
    const float u = x / s, v = y / s;  // -1 to 1
    const Vec2 corner{-0.2f, -0.55f};
    // Both strokes end in the same corner with the same radius of 0.16, which gives a smooth
    // rounded joint.
    float d = Capsule(u, v, Vec2{-0.7f, 0.0f}, corner, 0.16f);
    d = std::min(d, Capsule(u, v, corner, Vec2{0.72f, 0.62f}, 0.16f));
    // The shape is measured in half sizes, so the distance is scaled back to pixels here; the rim
    // is then 4 pixels wide at any sprite size.
    return Outlined(d * s, 4.0f, fill, rim);
  });
}

std::shared_ptr<Sprite> EffectArt::Hand(const std::string& name, int size) {
  const float s = size / 2.0f;
  const Color skin = Color::FromBytes(255, 236, 214);
  const Color rim = Color::FromBytes(60, 50, 80);
  return Shade(name, size, size, [=](float x, float y) {
    const float u = x / s, v = y / s;  // -1 to 1
    float d = RoundBox(u + 0.05f, v + 0.35f, 0.42f, 0.38f, 0.22f);                   // palm
    d = std::min(d, Capsule(u, v, Vec2{-0.22f, 0.0f}, Vec2{-0.22f, 0.82f}, 0.13f));  // index finger
    for (int i = 0; i < 3; ++i) {                                                     // folded fingers
      // The fingers stand at -0.02, 0.18 and 0.38. Their spacing of 0.2 is less than two radii of
      // 0.11, so they merge without a gap.
      const float fx = -0.02f + 0.2f * i;
      d = std::min(d, Capsule(u, v, Vec2{fx, -0.05f}, Vec2{fx, 0.12f}, 0.11f));
    }
    d = std::min(d, Capsule(u, v, Vec2{-0.42f, -0.35f}, Vec2{-0.62f, -0.05f}, 0.12f));  // thumb
    Color c = Outlined(d * s, 5.0f, skin, rim);
    // A soft shadow line down the finger for depth.
    if (d < -0.04f) c = Mix(c, Color::FromBytes(235, 205, 180), std::clamp(1.0f - std::fabs(u + 0.12f) * 20.0f, 0.0f, 0.5f) * (v > 0.0f ? 1.0f : 0.0f));
    return c;
  });
}

std::shared_ptr<Sprite> EffectArt::Ring(const std::string& name, int size, float thickness, Color color) {
  // Leaves room for the outer glow: a size of 100 with thickness 8 puts the line's middle at
  // radius 38, its core from 34 to 42, and the last 8 pixels are left to the fading glow.
  const float radius = size / 2.0f - thickness * 1.5f;
  return Shade(name, size, size, [=](float x, float y) {
    const float d = std::fabs(std::hypot(x, y) - radius);
    const float core = Cover(d - thickness / 2);
    const float glow = std::exp(-d / thickness) * 0.6f;
    return WithAlpha(Mix(color, Color{}, core * 0.5f), color.a * std::clamp(core + glow, 0.0f, 1.0f));
  });
}

std::shared_ptr<Sprite> EffectArt::Bolt(const std::string& name, int width, int height, Color color, int seed) {
  // The bolt runs along the longer side; its zigzag is a fixed walk of
  // offsets across it.
  const bool across = width > height;
  const float length = static_cast<float>(across ? width : height);
  const float thick = static_cast<float>(across ? height : width);
  constexpr int kSteps = 9;
  std::vector<float> offsets(kSteps + 1, 0.0f);
  // Unsigned arithmetic wraps in a defined way, so a given seed and size give the same zigzag on
  // each run.
  unsigned state = static_cast<unsigned>(seed) * 2654435761u + 12345u;
  for (int i = 1; i < kSteps; ++i) {
    state = state * 1103515245u + 12345u;
    // Takes eight bits of the state and maps them to at most 0.275 of the thickness either way, 11
    // pixels for a thickness of 40. The first and last offsets stay 0, so the bolt starts and ends
    // on its axis.
    offsets[static_cast<std::size_t>(i)] = (static_cast<float>((state >> 16) & 0xffu) / 255.0f - 0.5f) * thick * 0.55f;
  }
  return Shade(name, width, height, [=](float x, float y) {
    const float along = across ? x : y, side = across ? y : x;
    // Stays just below kSteps so that i is at most 8 and the read of entry i + 1 below stays
    // within the ten offsets.
    const float t = std::clamp((along + length / 2) / length * kSteps, 0.0f, static_cast<float>(kSteps) - 0.001f);
    const int i = static_cast<int>(t);
    // Straight line between two neighbouring offsets: t = 2.25 takes three quarters of entry 2 and
    // one quarter of entry 3.
    const float centre = offsets[static_cast<std::size_t>(i)] +
                         (offsets[static_cast<std::size_t>(i) + 1] - offsets[static_cast<std::size_t>(i)]) * (t - i);
    const float d = std::fabs(side - centre);
    const float core = Cover(d - thick * 0.06f);
    const float glow = std::exp(-d / (thick * 0.12f)) * 0.8f;
    // Both ends taper off.
    const float ends = std::clamp(std::min(along + length / 2, length / 2 - along) / (length * 0.08f), 0.0f, 1.0f);
    return WithAlpha(Mix(color, Color{}, core), color.a * ends * std::clamp(core + glow, 0.0f, 1.0f));
  });
}

std::shared_ptr<Sprite> EffectArt::Blade(const std::string& name, int size, Color fill, Color rim) {
  const float r = size / 2.0f - 3.0f;
  return Shade(name, size, size, [=](float x, float y) {
    float d = 1e9f;
    for (int k = 0; k < 4; ++k) {
      // Each blade: a curved triangle from the hub outwards.
      const float a = 1.5707963f * k;
      const float cs = std::cos(a), sn = std::sin(a);
      // Turns the sample point instead of the blade, so one triangle serves all four quarter
      // turns; at k = 1, u is y and v is -x.
      const float u = x * cs + y * sn, v = -x * sn + y * cs;
      d = std::min(d, Convex(u, v, {{0.0f, -r * 0.22f}, {r, r * 0.12f}, {r * 0.1f, r * 0.3f}}));
    }
    // The hub joins the blades before the outline is drawn; the small dot in the rim colour is
    // painted over it afterwards.
    d = std::min(d, std::hypot(x, y) - r * 0.3f);
    Color c = Outlined(d, 3.0f, fill, rim);
    if (std::hypot(x, y) < r * 0.1f) c = rim;
    return c;
  });
}

std::shared_ptr<Sprite> EffectArt::Silhouette(const std::string& name, std::shared_ptr<const Sprite> source, Color color) {
  // A missing source gives an empty 0 by 0 sprite, so callers get a sprite object and not a null
  // pointer.
  if (!source) return Sprite::Create(name, 0, 0);
  const int width = source->Width(), height = source->Height();
  // The painting function shares ownership of the source, whose pixels BlendMask reads when the
  // drawing runs.
  return Sprite::Create(name, width, height, [source = std::move(source), color](Sprite& s) {
    Painter(s).BlendMask(*source, color);
  });
}

}  // namespace gemglide
