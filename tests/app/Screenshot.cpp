/*
 * Loads the image, converts it to 32-bit RGBA and visits each pixel once, filling one Colors. The
 * colour families are tested independently, so a single pixel can count in several. Each surface
 * is freed as soon as it is done with.
 */
#include "Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <set>

namespace gemglide::testing {

namespace {
// A block face: one channel far above another (greys and the dark
// background have all three close together).
constexpr int kSaturatedSpread = 120;
}  // namespace

std::optional<Colors> Analyse(const std::string& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return std::nullopt;
  Colors c;
  c.width = s->w;
  c.height = s->h;
  std::set<Uint32> seen;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x], s->format, &r, &g, &b, &a);
      // Keeping the top four bits per channel makes 0x12 and 0x1F the same, so at most 4096
      // colours are distinct.
      seen.insert((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
      if (y == s->h / 2 && x == 2) c.leftEdge = {r, g, b};
      if (y == s->h / 2 && x == s->w / 2) c.centre = {r, g, b};
      if (r > 200 && g > 160 && b < 140) {
        ++c.gold;
        // At height 600 the foot is rows 540 to 599.
        if (y >= s->h - s->h / 10) ++c.goldFoot;
      }
      if (b > 170 && r > 90 && r < 160 && g > 100 && g < 170) ++c.blueFrame;
      if (std::max({r, g, b}) - std::min({r, g, b}) > kSaturatedSpread) ++c.saturated;
    }
  }
  c.distinct = static_cast<int>(seen.size());
  SDL_FreeSurface(s);
  return c;
}

}  // namespace gemglide::testing
