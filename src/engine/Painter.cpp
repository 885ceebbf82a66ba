#include "engine/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Sprite.h"

namespace gemglide {

namespace {

// Coverage of a pixel by a shape whose signed distance (negative inside) is d.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// A colour channel of 0..1 as a byte, rounded.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

float RoundedRectDistance(float px, float py, float x, float y, float w, float h, float r) {
  const float cx = x + w / 2, cy = y + h / 2;
  const float qx = std::fabs(px - cx) - (w / 2 - r);
  const float qy = std::fabs(py - cy) - (h / 2 - r);
  // Only the corners need the square root; along the sides one axis decides.
  const float outside = qx <= 0.0f ? std::max(qy, 0.0f) : qy <= 0.0f ? qx : std::sqrt(qx * qx + qy * qy);
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Blends c at alpha srcA over the RGBA32 pixel at px.
void BlendPixel(Uint8* px, Color c, float srcA) {
  srcA = std::clamp(srcA, 0.0f, 1.0f);
  if (srcA >= 1.0f) {
    // Opaque paint covers the pixel: the blend below would give exactly this.
    px[0] = ToByte(c.r);
    px[1] = ToByte(c.g);
    px[2] = ToByte(c.b);
    px[3] = 255;
    return;
  }
  const Uint8 r = px[0], g = px[1], b = px[2], a = px[3];
  const float dstA = a / 255.0f;
  const float outA = srcA + dstA * (1 - srcA);
  auto mix = [&](float src, Uint8 dst) {
    if (outA <= 0.0f) return Uint8{0};
    return ToByte((src * srcA + dst / 255.0f * dstA * (1 - srcA)) / outA);
  };
  px[0] = mix(c.r, r);
  px[1] = mix(c.g, g);
  px[2] = mix(c.b, b);
  px[3] = static_cast<Uint8>(outA * 255.0f + 0.5f);
}

}  // namespace

void Painter::Blend(int x, int y, Color c, float coverage) {
  SDL_Surface* s = _sprite.Surface();
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h || coverage <= 0.0f) return;
  // Sprites hold RGBA32 pixels: the bytes R, G, B, A in memory order.
  BlendPixel(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, c, c.a * coverage);
}

void Painter::BlendMask(const Sprite& mask, Color c) {
  SDL_Surface* s = _sprite.Surface();
  if (!s) return;
  const int height = std::min(s->h, mask.Height()), width = std::min(s->w, mask.Width());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = mask.RowRGBA(y);
    if (!from) return;
    Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < width; ++x) {
      const float alpha = from[x * 4 + 3] / 255.0f;
      if (alpha > 0.0f) BlendPixel(row + x * 4, c, c.a * alpha);
    }
  }
}

void Painter::RoundedRect(float x, float y, float w, float h, float radius, Color top, Color bottom) {
  SDL_Surface* s = _sprite.Surface();
  if (!s) return;
  const float r = std::min(radius, std::min(w, h) / 2);
  // Only the pixels on the surface are visited; Blend would skip the others.
  const int x0 = std::max(static_cast<int>(x), 0), x1 = std::min(static_cast<int>(std::ceil(x + w)), s->w);
  const int y0 = std::max(static_cast<int>(y), 0), y1 = std::min(static_cast<int>(std::ceil(y + h)), s->h);
  for (int py = y0; py < y1; ++py) {
    const float t = h > 0 ? std::clamp((py + 0.5f - y) / h, 0.0f, 1.0f) : 0.0f;
    const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                  top.a + (bottom.a - top.a) * t};
    // Opaque paint over a fully covered pixel is a plain store of the row's
    // colour (what Blend gives it); the rest of the row is blended.
    const bool opaque = c.a >= 1.0f;
    const Uint8 bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};
    Uint8* row = static_cast<Uint8*>(s->pixels) + py * s->pitch;
    for (int px = x0; px < x1; ++px) {
      const float coverage = Coverage(RoundedRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, r));
      if (opaque && coverage >= 1.0f) {
        std::copy(bytes, bytes + 4, row + px * 4);
      } else {
        Blend(px, py, c, coverage);
      }
    }
  }
}

void Painter::Circle(float cx, float cy, float radius, Color color) {
  for (int py = static_cast<int>(cy - radius - 1); py <= static_cast<int>(cy + radius + 1); ++py) {
    for (int px = static_cast<int>(cx - radius - 1); px <= static_cast<int>(cx + radius + 1); ++px) {
      Blend(px, py, color, Coverage(std::hypot(px + 0.5f - cx, py + 0.5f - cy) - radius));
    }
  }
}

void Painter::Ring(float cx, float cy, float radius, float thickness, Color color) {
  for (int py = static_cast<int>(cy - radius - 1); py <= static_cast<int>(cy + radius + 1); ++py) {
    for (int px = static_cast<int>(cx - radius - 1); px <= static_cast<int>(cx + radius + 1); ++px) {
      const float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
      Blend(px, py, color, std::min(Coverage(d - radius), Coverage(radius - thickness - d)));
    }
  }
}

void Painter::Star(float cx, float cy, float outer, float inner, int points, Color color) {
  const float kPi = 3.14159265358979f;
  for (int py = static_cast<int>(cy - outer - 1); py <= static_cast<int>(cy + outer + 1); ++py) {
    for (int px = static_cast<int>(cx - outer - 1); px <= static_cast<int>(cx + outer + 1); ++px) {
      const float dx = px + 0.5f - cx, dy = cy - (py + 0.5f);
      const float dist = std::hypot(dx, dy);
      // Radius of the star's outline in this direction (tips up).
      float angle = std::atan2(dx, dy);
      const float sector = 2 * kPi / points;
      angle = std::fmod(std::fabs(angle), sector) / sector;  // 0 at a tip, 0.5 between tips
      const float edge = outer + (inner - outer) * (1 - std::fabs(1 - 2 * angle));
      Blend(px, py, color, Coverage(dist - edge));
    }
  }
}

}  // namespace gemglide
