// Renderer: draws the scene's quads through an SDL renderer.
//
// The same code serves the window (accelerated renderer with vsync) and the
// headless run (SDL's software renderer on a memory surface), so screenshots
// of a headless run show exactly what a player would see. Everything is drawn
// as textured, tinted quads with SDL_RenderGeometry, which handles rotation
// and non-uniform scale of nested nodes without special cases. A frame is
// gathered first and handed to SDL only when it differs from the frame last
// drawn (or a full draw is asked for), so a window in which nothing moves
// costs no drawing at all. Where the window keeps a backdrop, the first
// quads of the frame that stood still from one frame to the next (the
// background, the board's frame and cells: most of the pixels) are drawn
// once into a texture of the output's size, and each frame copies it and
// draws only the quads after them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL_render.h>

#include "engine/Math2D.h"
#include "engine/Quad.h"
#include "engine/Viewport.h"

namespace gemglide {

class Sprite;

class Renderer {
 public:
  // Does not take ownership; keepBackdrop: see above (needs render targets).
  explicit Renderer(SDL_Renderer* renderer, bool keepBackdrop = false);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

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
  // Quads the backdrop holds (0: none, frames are drawn in full).
  std::size_t BackdropQuadCount() const { return _backdrop.quads.size(); }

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

  // The unchanging start of the frame, drawn into a texture.
  struct Backdrop {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::vector<GatheredQuad> quads;  // what the texture shows
  };

  // Brings the backdrop up to date for the gathered frame; returns how many
  // of its first quads the backdrop shows.
  std::size_t UpdateBackdrop();
  bool BuildBackdrop(std::size_t count);
  // Draws quads [begin, end) of the frame, over the backdrop or over the
  // cleared target.
  void Draw(const Frame& frame, std::size_t begin, std::size_t end, bool overBackdrop);

  SDL_Renderer* _renderer;
  bool _keepBackdrop;
  Backdrop _backdrop;
  Viewport _viewport;
  Frame _gathering;
  Frame _drawn;
  bool _haveDrawn = false;
};

}  // namespace gemglide
