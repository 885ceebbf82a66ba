// SurfaceRasterizer: draws tinted, textured quads straight into a 32-bit RGBA
// surface in memory — the headless renderer's drawing path.
//
// SDL's software renderer scales, tints and blends through its generic
// per-pixel blitters (some 20 ns a pixel, plus temporary surfaces for every
// scaled copy), which makes a busy frame at full resolution cost tens of
// milliseconds. This class does the same work in one tight pass per quad:
// any affine placement (rotation and non-uniform scale included), bilinear
// sampling with clamped edges like SDL's "linear" scale quality, colour and
// alpha modulation, and SDL_BLENDMODE_BLEND, with fully transparent texels,
// fully transparent quads and everything outside the surface skipped. A pixel
// is drawn when its centre lies inside the quad. Queued quads are drawn by
// several threads, each on its own bands of rows, in the queued order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math2D.h"
#include "engine/Quad.h"

struct SDL_Surface;
struct SDL_Rect;

namespace gemglide {

class SurfaceRasterizer {
 public:
  explicit SurfaceRasterizer(SDL_Surface* target);  // does not take ownership
  ~SurfaceRasterizer();
  SurfaceRasterizer(const SurfaceRasterizer&) = delete;
  SurfaceRasterizer& operator=(const SurfaceRasterizer&) = delete;

  // Draws quad at once, placed by toPixels (from the quad's units to pixel
  // rows, y down), showing texture (RGBA32; nullptr draws a plain quad of the
  // colour).
  void Draw(const SDL_Surface* texture, const Affine& toPixels, const Quad& quad, Color color);

  // Queues filling the surface with background and then rect (clipped) with
  // foreground, pixels as 0xAABBGGRR, before the quads queued after it.
  void QueueClear(std::uint32_t background, const SDL_Rect& rect, std::uint32_t foreground);
  // Queues the same as Draw for Flush; texture must stay alive until then.
  void Queue(const SDL_Surface* texture, const Affine& toPixels, const Quad& quad, Color color);
  // Draws every queued quad, in order, and empties the queue. The surface is
  // cut into bands of rows drawn by several threads at once; each band draws
  // the quads in their queued order, so the pixels are exactly those of
  // drawing them one by one.
  void Flush();

 private:
  struct Command {
    const SDL_Surface* texture;
    Affine toPixels;
    Quad quad;
    Color color;
    int rowFirst, rowLast;  // the rows the quad can touch, -1 when none
  };
  class Workers;

  void DrawRows(const Command& command, int rowBegin, int rowEnd, std::vector<std::uint32_t>& scratch);
  Command Prepare(const SDL_Surface* texture, const Affine& toPixels, const Quad& quad, Color color) const;
  void DrawBand(int band, std::vector<std::uint32_t>& scratch);

  struct Clear {
    std::uint32_t background, foreground;
    int x0, y0, x1, y1;  // the foreground's pixels, clipped
  };

  SDL_Surface* _target;
  std::optional<Clear> _clear;
  std::vector<Command> _queue;
  std::vector<std::uint32_t> _scratch;  // for drawing on the calling thread
  std::unique_ptr<Workers> _workers;
};

}  // namespace gemglide
