// Renderer: draws the scene's quads through an SDL renderer.
//
// The same code serves the window (accelerated renderer with vsync) and the
// headless run (software renderer on a memory surface), so screenshots of a
// headless run show exactly what a player would see. Everything is drawn as
// textured, tinted quads with SDL_RenderGeometry, which handles rotation and
// non-uniform scale of nested nodes without special cases.
#pragma once

#include <string>

#include "engine/Math2D.h"
#include "engine/Viewport.h"

struct SDL_Renderer;

namespace gemglide {

class Sprite;

// A quad in a node's local units with the part of the sprite it shows
// (texture coordinates 0 to 1, v = 0 at the sprite's top row).
struct Quad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 1, u1 = 1, v1 = 0;
};

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* renderer);  // does not take ownership

  // Clears the target and fits the canvas to the current output size.
  void BeginFrame();
  const Viewport& GetViewport() const { return _viewport; }
  SDL_Renderer* Native() const { return _renderer; }

  // Draws quad, given in the node space that world maps to canvas units. A
  // null sprite draws a plain quad of the colour.
  void DrawQuad(const Sprite* sprite, const Affine& world, const Quad& quad, Color color);

  // Writes what has been drawn so far to a PNG file; false (with the reason
  // logged) when it cannot.
  bool SaveScreenshot(const std::string& path);

  // Colours of the bars around the canvas and of the canvas itself.
  static constexpr Color BarColor{0.0f, 0.0f, 0.0f, 1.0f};
  static constexpr Color CanvasColor{0.06f, 0.07f, 0.16f, 1.0f};

 private:
  SDL_Renderer* _renderer;
  Viewport _viewport;
};

}  // namespace gemglide
