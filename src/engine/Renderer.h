// Renderer: draws the scene's quads through an SDL renderer.
//
// The same code serves the window (accelerated renderer with vsync) and the
// headless run (SDL's software renderer on a memory surface), so screenshots
// of a headless run show exactly what a player would see. Everything is drawn
// as textured, tinted quads with SDL_RenderGeometry, which handles rotation
// and non-uniform scale of nested nodes without special cases. A frame is
// gathered first and handed to SDL only when it differs from the frame last
// drawn (or a full draw is asked for), so a window in which nothing moves
// costs no drawing at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SDL_render.h>

#include "engine/Math2D.h"
#include "engine/Quad.h"
#include "engine/SurfaceRasterizer.h"
#include "engine/Viewport.h"

namespace gemglide {

class Sprite;

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* renderer);  // does not take ownership
  // renderer draws into memoryTarget (an RGBA32 surface; neither is owned):
  // quads and the frame's clearing go straight into the surface, by
  // SurfaceRasterizer.
  Renderer(SDL_Renderer* renderer, SDL_Surface* memoryTarget);

  // Starts gathering a frame and fits the canvas to the current output size.
  void BeginFrame();
  const Viewport& GetViewport() const { return _viewport; }
  SDL_Renderer* Native() const { return _renderer; }

  // Adds quad, given in the node space that world maps to canvas units, to
  // the frame. A null sprite draws a plain quad of the colour.
  void DrawQuad(const Sprite* sprite, const Affine& world, const Quad& quad, Color color);
  // Draws the gathered frame when it differs from the last one drawn, or
  // always with force; true when it drew (the frame then needs presenting).
  bool EndFrame(bool force);
  // The next EndFrame draws, whatever it gathered (the picture on screen
  // was lost).
  void Invalidate() { _haveDrawn = false; }
  // Quads handed to SDL by the last EndFrame that drew.
  std::size_t DrawnQuadCount() const { return _drawn.quads.size(); }

  // Writes what has been drawn so far to a PNG file; false (with the reason
  // logged) when it cannot.
  bool SaveScreenshot(const std::string& path);

  // Colours of the bars around the canvas and of the canvas itself.
  static constexpr Color BarColor{0.0f, 0.0f, 0.0f, 1.0f};
  static constexpr Color CanvasColor{0.06f, 0.07f, 0.16f, 1.0f};

 private:
  struct GatheredQuad {
    std::uint64_t spriteVersion = 0;  // tells apart textures that reuse an address
    SDL_Texture* texture = nullptr;
    SDL_Vertex vertices[4];
    bool operator==(const GatheredQuad& other) const;
  };
  struct Frame {
    int width = 0, height = 0;
    std::vector<GatheredQuad> quads;
    bool operator==(const Frame& other) const = default;
  };

  void Draw(const Frame& frame);

  SDL_Renderer* _renderer;
  SDL_Surface* _memoryTarget = nullptr;
  std::optional<SurfaceRasterizer> _rasterizer;
  Viewport _viewport;
  Frame _gathering;
  Frame _drawn;
  bool _haveDrawn = false;
};

}  // namespace gemglide
