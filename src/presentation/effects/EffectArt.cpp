#include "presentation/effects/EffectArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Painter.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {


// Coverage of a pixel by a shape whose signed distance is d (soft by one pixel).
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float RoundBox(float x, float y, float halfW, float halfH, float r) {
  r = std::min(r, std::min(halfW, halfH));
  const float qx = std::fabs(x) - (halfW - r), qy = std::fabs(y) - (halfH - r);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Capsule(float x, float y, Vec2 a, Vec2 b, float r) {
  const Vec2 pa{x - a.x, y - a.y}, ba = b - a;
  const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
  return std::hypot(pa.x - ba.x * h, pa.y - ba.y * h) - r;
}

// Distance to a convex polygon given counter-clockwise: exact inside, a close
// bound outside (enough for a soft edge).
float Convex(float x, float y, const std::vector<Vec2>& points) {
  float d = -1e9f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % points.size()];
    const Vec2 e = b - a;
    const float len = e.Length();
    // Outward normal of a counter-clockwise edge.
    const float nx = e.y / len, ny = -e.x / len;
    d = std::max(d, (x - a.x) * nx + (y - a.y) * ny);
  }
  return d;
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, std::clamp(a, 0.0f, 1.0f)}; }

// A fill outlined by a rim: `d` is the shape's distance, `rimWidth` the rim.
Color Outlined(float d, float rimWidth, Color fill, Color rim) {
  const float outer = Cover(d);
  if (outer <= 0.0f) return WithAlpha(rim, 0.0f);
  const float inner = Cover(d + rimWidth);
  Color c = Mix(rim, fill, inner);
  c.a = (rim.a + (fill.a - rim.a) * inner) * outer;
  return c;
}

}  // namespace

std::shared_ptr<Sprite> EffectArt::Shade(const std::string& name, int width, int height,
                                         const std::function<Color(float, float)>& shader) {
  return Sprite::Create(name, width, height, [width, height, shader](Sprite& s) {
    Painter painter(s);
    for (int py = 0; py < height; ++py) {
      const float y = height / 2.0f - (py + 0.5f);
      for (int px = 0; px < width; ++px) {
        const float x = px + 0.5f - width / 2.0f;
        const Color c = shader(x, y);
        if (c.a > 0.0f) painter.Blend(px, py, c, 1.0f);
      }
    }
  });
}

std::shared_ptr<Sprite> EffectArt::Glow(const std::string& name, int width, int height, Color color, float power) {
  return Shade(name, width, height, [=](float x, float y) {
    const float r = std::hypot(x / (width / 2.0f), y / (height / 2.0f));
    return WithAlpha(color, color.a * std::pow(std::max(0.0f, 1.0f - r), power));
  });
}

std::shared_ptr<Sprite> EffectArt::Sparkle(const std::string& name, int size, Color color) {
  const float half = size / 2.0f;
  return Shade(name, size, size, [=](float x, float y) {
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
    painter.Star(c, c, c * 0.96f, c * 0.42f, 5, Mix(color, Color{}, 0.35f));
    painter.Star(c, c, c * 0.72f, c * 0.32f, 5, color);
    painter.Circle(c, c, c * 0.16f, WithAlpha(Color{}, 0.8f));
  });
}

std::shared_ptr<Sprite> EffectArt::Streak(const std::string& name, int width, int height, Color color) {
  return Shade(name, width, height, [=](float x, float y) {
    const float across = 1.0f - std::min(1.0f, std::fabs(x) / (width / 2.0f));
    const float along = 1.0f - std::min(1.0f, std::fabs(y) / (height / 2.0f));
    return WithAlpha(Mix(color, Color{}, across * across * 0.6f), color.a * across * std::sqrt(along));
  });
}

std::shared_ptr<Sprite> EffectArt::GlowFrame(const std::string& name, int width, int height, float radius,
                                             float thickness, float glow, Color color) {
  const float halfW = width / 2.0f - 1.0f, halfH = height / 2.0f - 1.0f;
  return Shade(name, width, height, [=](float x, float y) {
    const float d = RoundBox(x, y, halfW, halfH, radius);  // negative inside
    const float line = Cover(d) * Cover(-d - thickness);
    const float inner = d < -thickness ? std::exp((d + thickness) / glow) : 0.0f;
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
    const float shaft = RoundBox(x + w * 0.42f, y, w * 0.56f, h * 0.36f, h * 0.2f);
    const float d = std::min(shaft, Convex(x, y, {head[0], head[1], head[2]}));
    return Outlined(d, 6.0f, fill, rim);
  });
}

std::shared_ptr<Sprite> EffectArt::Pointer(const std::string& name, int width, int height, Color color) {
  const float w = width / 2.0f - 1.0f, h = height / 2.0f - 1.0f;
  return Shade(name, width, height, [=](float x, float y) {
    return WithAlpha(color, color.a * Cover(Convex(x, y, {{-w, h}, {0.0f, -h}, {w, h}})));
  });
}

std::shared_ptr<Sprite> EffectArt::CheckMark(const std::string& name, int size, Color fill, Color rim) {
  const float s = size / 2.0f;
  return Shade(name, size, size, [=](float x, float y) {
    const float u = x / s, v = y / s;  // -1 to 1
    const Vec2 corner{-0.2f, -0.55f};
    float d = Capsule(u, v, Vec2{-0.7f, 0.0f}, corner, 0.16f);
    d = std::min(d, Capsule(u, v, corner, Vec2{0.72f, 0.62f}, 0.16f));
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

std::shared_ptr<Sprite> EffectArt::StoneBlock(const std::string& name, int length, int cellPixels) {
  const int width = length * cellPixels, height = cellPixels;
  const float halfW = width / 2.0f - 4.0f, halfH = height / 2.0f - 4.0f;
  const Color top = Color::FromBytes(150, 150, 160), bottom = Color::FromBytes(95, 95, 108);
  const Color rim = Color::FromBytes(60, 60, 70);
  return Shade(name, width, height, [=](float x, float y) {
    const float t = 0.5f - y / height;
    Color c = Outlined(RoundBox(x, y, halfW, halfH, 18.0f), 6.0f, Mix(top, bottom, t), rim);
    // Speckles, fixed by position so every stone looks the same.
    const float n = std::sin(x * 0.37f + std::sin(y * 0.21f) * 3.0f) * std::cos(y * 0.29f + x * 0.05f);
    if (n > 0.82f && c.a > 0.9f) c = Mix(c, rim, 0.45f);
    return c;
  });
}

std::shared_ptr<Sprite> EffectArt::Silhouette(const std::string& name, std::shared_ptr<const Sprite> source, Color color) {
  if (!source) return Sprite::Create(name, 0, 0);
  const int width = source->Width(), height = source->Height();
  return Sprite::Create(name, width, height, [source = std::move(source), width, height, color](Sprite& s) {
    Painter painter(s);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float alpha = (source->PixelAt(x, y) & 0xffu) / 255.0f;
        if (alpha > 0.0f) painter.Blend(x, y, WithAlpha(color, color.a * alpha), 1.0f);
      }
    }
  });
}

}  // namespace gemglide
