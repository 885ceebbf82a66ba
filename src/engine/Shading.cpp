/*
 * Distance functions measure a point against a shape, Cover turns the distance into opacity, and
 * the colour helpers combine such results into one straight-alpha pixel. ShadeOver runs a
 * per-pixel function over a sprite and blends through Painter; Shaded hands that same loop to
 * Sprite::Create as a painting, which may run later. Nothing here keeps state between calls.
 */
#include "engine/Shading.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Painter.h"
#include "engine/Sprite.h"

namespace gemglide::shading {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

float Polygon(float x, float y, const std::vector<Vec2>& v) {
  float d = 1e9f;
  bool inside = false;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w{x - v[i].x, y - v[i].y};
    const float h = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
    d = std::min(d, std::hypot(w.x - e.x * h, w.y - e.y * h));
    // The half-open test counts a corner lying exactly at y for one of its two edges, so the
    // inside parity does not flip twice there.
    const bool up = v[i].y <= y, down = v[j].y > y;
    if (up == down) {
      const float cross = e.x * w.y - e.y * w.x;
      if ((cross > 0) == up) inside = !inside;
    }
  }
  return inside ? -d : d;
}

// Distances must be in pixels for a one-pixel edge: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

float RoundBox(float x, float y, float halfW, float halfH, float r) {
  r = std::min(r, std::min(halfW, halfH));
  const float qx = std::fabs(x) - (halfW - r), qy = std::fabs(y) - (halfH - r);
  // The first term measures past the corners, the second is the negative depth inside: the centre
  // of a 10 by 6 half-size box gives -6 for r = 2.
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Capsule(float x, float y, Vec2 a, Vec2 b, float r) {
  const Vec2 pa{x - a.x, y - a.y}, ba = b - a;
  const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
  return std::hypot(pa.x - ba.x * h, pa.y - ba.y * h) - r;
}

float Convex(float x, float y, const std::vector<Vec2>& points) {
  float d = -1e9f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % points.size()];
    const Vec2 e = b - a;
    const float len = e.Length();
    // Outward normal of a counter-clockwise edge.
    const float nx = e.y / len, ny = -e.x / len;
    // The farthest edge line wins, so beyond a square corner by 3 and 4 this gives 4, not the true
    // 5.
    d = std::max(d, (x - a.x) * nx + (y - a.y) * ny);
  }
  return d;
}

std::vector<Vec2> StarPoints(float outer, float inner, int points) {
  std::vector<Vec2> v;
  const int corners = inner < outer ? points * 2 : points;
  for (int i = 0; i < corners; ++i) {
    const float r = (inner < outer && i % 2 == 1) ? inner : outer;
    // Five tips with a smaller inner radius make ten corners 36 degrees apart, odd ones on the
    // inner radius.
    const float a = kPi / 2 + 2 * kPi * i / corners;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, std::clamp(a, 0.0f, 1.0f)}; }
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Lighten(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

Color Outlined(float d, float rimWidth, Color fill, Color rim) {
  const float outer = Cover(d);
  if (outer <= 0.0f) return WithAlpha(rim, 0.0f);
  // With a rim of 2, d = -1 is all rim, -2 an even mix and -3 all fill.
  const float inner = Cover(d + rimWidth);
  Color c = Mix(rim, fill, inner);
  c.a = (rim.a + (fill.a - rim.a) * inner) * outer;
  return c;
}

Color Over(Color under, Color over) {
  const float a = over.a + under.a * (1 - over.a);
  if (a <= 0.0f) return {under.r, under.g, under.b, 0.0f};
  // Dividing by the combined alpha returns to straight colour: white over black, both at 0.5,
  // gives 0.67 at alpha 0.75.
  auto ch = [&](float o, float u) { return (o * over.a + u * under.a * (1 - over.a)) / a; };
  return {ch(over.r, under.r), ch(over.g, under.g), ch(over.b, under.b), a};
}

void ShadeOver(Sprite& sprite, const PixelShader& shader) { ShadeOver(sprite, shader, 0, 0, sprite.Width(), sprite.Height()); }

void ShadeOver(Sprite& sprite, const PixelShader& shader, int x, int y, int width, int height) {
  Painter painter(sprite);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, sprite.Width()), y1 = std::min(y + height, sprite.Height());
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      // The shader gets sprite coordinates, not ones relative to the rectangle, so a partial
      // repaint lines up with a full one.
      const Color c = shader(px + 0.5f, py + 0.5f);
      if (c.a > 0.0f) painter.Blend(px, py, c, 1.0f);
    }
  }
}

std::shared_ptr<Sprite> Shaded(const std::string& name, int width, int height, PixelShader shader) {
  return Sprite::Create(name, width, height, [shader = std::move(shader)](Sprite& s) { ShadeOver(s, shader); });
}

}  // namespace gemglide::shading
