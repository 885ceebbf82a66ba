// Renderer: draws the scene's quads through an SDL renderer.
//
// The same code serves the window (accelerated renderer with vsync) and the
// headless run (SDL's software renderer on a memory surface), so screenshots
// of a headless run show exactly what a player would see. Everything is drawn
// as textured, tinted quads with SDL_RenderGeometry, which handles rotation
// and non-uniform scale of nested nodes without special cases. A frame is
// gathered first and handed to SDL only when it differs from the frame last
// drawn (or a full draw is asked for), so a window in which nothing moves
// costs no drawing at all. Where the window keeps a backdrop, the quads that
// stood still since the last frame drawn (the background, the board's frame,
// cells and resting blocks: most of the pixels) are drawn into a texture of
// the output's size, and each frame copies it and draws only the quads that
// moved. When the still quads change, only the rectangles they cover are
// drawn again into it. A moving quad that a still one covers (a shooting
// star behind the board) cannot simply be drawn over the backdrop: its
// rectangle is drawn again from every quad there, in order, unless the still
// quad is the smaller one, which is then drawn over the backdrop in its turn
// with the moving ones. Either way the picture is exactly the one a full
// draw makes. The quads of scenery nodes (the sky, the board's frame and
// cells) are also kept in a picture of their own once they stand still: a
// rectangle drawn again (in the backdrop, or a frame drawn in full) starts
// from a copy of it and draws only what lies over them; the parts where the
// copy would be wrong are drawn again from every quad after. That picture
// catches up with changed scenery in frames with little else to draw, or at
// once before a frame drawn whole. Once the art is placed ahead, small
// sprites are drawn from the pages of a shared atlas, so that quads in a row
// draw as one batch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL_render.h>

#include "engine/Math2D.h"
#include "engine/Quad.h"
#include "engine/TextureAtlas.h"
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
  // was lost, and with it what the backdrop showed).
  void Invalidate() {
    _haveDrawn = false;
    _backdrop.quads.clear();
    _sceneryLost = true;
  }
  const TextureAtlas& Atlas() const { return _atlas; }
  // Sprites are drawn from the atlas from now on; before, each from its own
  // texture. The first frame (a loader screen of a few pictures) comes
  // sooner without making a page: llvmpipe takes some 10 ms for one.
  void UseAtlas() { _atlasInUse = true; }
  // Puts sprite in the atlas now, where it would go on its first draw (and
  // starts using the atlas): a loader screen does this for all the art, so
  // that play never waits for an upload or a new page of the atlas.
  void PlaceAhead(const Sprite& sprite) {
    UseAtlas();
    _atlas.Place(sprite);
  }
  // Quads the backdrop holds (0: none, frames are drawn in full).
  std::size_t BackdropQuadCount() const { return _backdrop.quads.size(); }
  // Quads drawn between these two calls belong to scenery (see above);
  // nodes marked as scenery bracket their drawing with them.
  void BeginScenery() { ++_sceneryDepth; }
  void EndScenery() { --_sceneryDepth; }
  // Rectangles drawn again so far that started from the scenery's picture.
  long long RedrawsFromScenery() const { return _redrawsFromScenery; }
  // Batches of quads and plain fills handed to SDL so far: each is a draw
  // call, and each change of texture or program between them costs the
  // software driver more than the pixels of most quads.
  long long DrawCalls() const { return _drawCalls; }
  // Whether a rectangle drawn again cuts the quads reaching into it (as on
  // the window's GL renderer, where each change of SDL's clip rectangle
  // costs as much as a change of texture) or clips them with SDL's clip
  // rectangle (as on SDL's software renderer, where clipping is free). Chosen
  // by the renderer; tests set it.
  bool CutsQuads() const { return _cutQuads; }
  void SetCutsQuads(bool cut) { _cutQuads = cut; }

  // Writes what has been drawn so far to a PNG file; false (with the reason
  // logged) when it cannot.
  bool SaveScreenshot(const std::string& path);

  // Colours of the bars around the canvas and of the canvas itself.
  static constexpr Color BarColor{0.0f, 0.0f, 0.0f, 1.0f};
  static constexpr Color CanvasColor{0.06f, 0.07f, 0.16f, 1.0f};

 private:
  // Pixels a quad may touch, in whole pixels of the output (y down).
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    long long Area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
  };
  struct GatheredQuad {
    std::uint64_t spriteVersion = 0;  // tells apart textures that reuse an address
    SDL_Texture* texture = nullptr;
    SDL_Vertex vertices[4];
    PixelBox box;         // follows from the vertices
    int stillFrames = 0;  // frames drawn in a row in which it stood still
    bool scenery = false;
    bool operator==(const GatheredQuad& other) const;
  };
  struct Frame {
    int width = 0, height = 0;
    std::vector<GatheredQuad> quads;
    bool operator==(const Frame& other) const = default;
  };

  // The still quads of the frame, drawn in their order into a texture.
  struct Backdrop {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::vector<GatheredQuad> quads;  // what the texture shows
  };
  // The scenery quads that stand still, drawn in their order into a
  // texture of the output's size.
  struct Scenery {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::vector<GatheredQuad> quads;  // what the texture shows, but in stale
    std::vector<PixelBox> stale;      // not yet drawn again since they changed
  };

  // How a quad of a frame drawn over the backdrop is drawn.
  enum class Role : char {
    kBackdrop,  // shown by the backdrop
    kOver,      // drawn over the backdrop, in its turn
    kBuried,    // as kOver, and then its box is drawn again from scratch
  };

  // Counts in stillFrames how long each gathered quad has stood still.
  void CountStillFrames();
  // Decides the role of every gathered quad (into _roles).
  void AssignRoles();
  // Brings the backdrop up to the gathered frame's kBackdrop quads; false
  // when the frame must be drawn in full instead.
  bool UpdateBackdrop();
  // Makes the texture at the output's size; true when it is new (blank).
  bool MakeBackdropTexture();
  // Brings the scenery's list up to the scenery quads of the frame that
  // stood still, marking what changed as stale.
  void UpdateScenery(const std::vector<GatheredQuad>& now);
  // Before quads are drawn whole: makes the stale parts of the scenery's
  // picture now, when the whole can start from it; false when it cannot.
  bool ReadySceneryForWhole(const std::vector<GatheredQuad>& quads);
  // Draws stale rectangles of the scenery's picture again, up to budget
  // pixels of them.
  void RepairScenery(long long budget);
  // True when drawing box is cheaper from a copy of the scenery's picture:
  // collects the quads reaching into box to draw over it in rest, and the
  // parts of box where the copy is wrong, to draw again after, in redo.
  bool SceneryServes(const std::vector<GatheredQuad>& quads, const PixelBox& box,
                     std::vector<const GatheredQuad*>& rest, std::vector<PixelBox>& redo) const;
  void DrawOverBackdrop();
  // Fills box with the bars' and the canvas's colours, as a cleared target.
  void ClearBox(const PixelBox& box);
  // Where the white picture is in the atlas; nullopt before the atlas is in
  // use (plain quads then take SDL's plain-colour drawing).
  std::optional<TextureAtlas::Placement> PlacedWhite();
  // Adds to the batch a plain, axis-aligned rectangle of the colour, drawn
  // from the atlas's white picture placed at white.
  void BatchPlainRect(const TextureAtlas::Placement& white, const SDL_FRect& rect, SDL_Color color);
  // Draws again, within box only, every quad of quads that reaches into it;
  // from a copy of the scenery's picture where it serves and may be used.
  void RedrawBox(const std::vector<GatheredQuad>& quads, const PixelBox& box, bool mayUseScenery = true);
  // Adds the part of quad inside box to the batch (all of it under a clip
  // rectangle, which keeps the rest out).
  void DrawQuadWithin(const GatheredQuad& quad, const PixelBox& box);
  // True when box costs less drawn from every quad in it than from a copy
  // of the scenery's picture (which changes texture twice): when they all
  // come from the texture of the batch and the scenery among them is small.
  bool LayersServe(const std::vector<GatheredQuad>& quads, const PixelBox& box) const;
  // After rectangles drawn again: hands the batch to SDL and turns off the
  // clip rectangle, if one was set.
  void EndRedraws();
  // Draws quads, in order, on the cleared target.
  void DrawAll(const std::vector<GatheredQuad>& quads);
  // Adds quad to the batch of quads from one texture, drawn as one call.
  void DrawQuadNow(const GatheredQuad& quad);
  // Adds a convex polygon of corners vertices from texture to the batch, as
  // a fan of triangles from its first corner.
  void AddToBatch(SDL_Texture* texture, const SDL_Vertex* vertices, int corners);
  // Hands the batch to SDL: before anything else is drawn or set.
  void FlushBatch();
  void SetClip(const SDL_Rect* clip);

  SDL_Renderer* _renderer;
  TextureAtlas _atlas;  // before the backdrop's texture is made, after it is gone
  // Plain quads and cleared boxes are drawn from this picture in the atlas,
  // in the batch of the sprites around them: switching to SDL's plain-colour
  // drawing and back costs llvmpipe a change of program each way (some 70 µs
  // a pair), which a frame that counts the score paid five times.
  std::shared_ptr<Sprite> _white;
  long long _drawCalls = 0;
  bool _cutQuads = false;
  bool _atlasInUse = false;
  bool _keepBackdrop;
  Backdrop _backdrop;
  Scenery _scenery;
  bool _sceneryLost = false;  // its texture's pixels went with the picture
  int _sceneryDepth = 0;
  long long _redrawsFromScenery = 0;
  std::vector<const GatheredQuad*> _rest;  // scratch for RedrawBox
  std::vector<PixelBox> _redo;
  Viewport _viewport;
  Frame _gathering;
  Frame _drawn;
  bool _haveDrawn = false;
  std::vector<Role> _roles;  // per gathered quad (scratch, kept for its memory)
  struct Batch {
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  } _batch;
};

}  // namespace gemglide
