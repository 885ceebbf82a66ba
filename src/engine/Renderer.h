// Renderer: draws the scene's quads through an SDL renderer.
//
// The same code serves the window (accelerated renderer with vsync) and the
// headless run (software renderer on a memory surface), so screenshots of a
// headless run show exactly what a player would see. Everything is drawn as
// textured, tinted quads with SDL_RenderGeometry, which handles rotation and
// non-uniform scale of nested nodes without special cases. When the target is
// a surface in memory (the headless run), quads are drawn straight into it by
// SurfaceRasterizer instead: SDL's software path costs some 20 ns a pixel and
// would make a busy full-size frame take several frame budgets.
#pragma once

#include <optional>
#include <string>

#include "engine/Math2D.h"
#include "engine/Quad.h"
#include "engine/SurfaceRasterizer.h"
#include "engine/Viewport.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace gemglide {

class Sprite;

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* renderer);  // does not take ownership
  // renderer draws into memoryTarget (an RGBA32 surface; neither is owned):
  // quads and the frame's clearing go straight into the surface.
  Renderer(SDL_Renderer* renderer, SDL_Surface* memoryTarget);

  // Clears the target and fits the canvas to the current output size.
  void BeginFrame();
  const Viewport& GetViewport() const { return _viewport; }
  SDL_Renderer* Native() const { return _renderer; }

  // Draws quad, given in the node space that world maps to canvas units. A
  // null sprite draws a plain quad of the colour. Into a memory target the
  // quad is only queued: sprites must live until EndFrame.
  void DrawQuad(const Sprite* sprite, const Affine& world, const Quad& quad, Color color);
  // Finishes drawing the frame (draws what is queued for a memory target).
  void EndFrame();

  // Writes what has been drawn so far to a PNG file; false (with the reason
  // logged) when it cannot.
  bool SaveScreenshot(const std::string& path);

  // Colours of the bars around the canvas and of the canvas itself.
  static constexpr Color BarColor{0.0f, 0.0f, 0.0f, 1.0f};
  static constexpr Color CanvasColor{0.06f, 0.07f, 0.16f, 1.0f};

 private:
  SDL_Renderer* _renderer;
  SDL_Surface* _memoryTarget = nullptr;
  std::optional<SurfaceRasterizer> _rasterizer;
  Viewport _viewport;
};

}  // namespace gemglide
