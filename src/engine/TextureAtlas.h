// TextureAtlas: packs the small sprites into a few large textures (pages).
//
// Changing the texture between two quads costs a renderer far more than the
// quads themselves: under a software GL each change costs some 30 us, and a
// busy frame (bursts of particles over rows of blocks, each sprite its own
// texture) changed it some 150 times. Quads drawn from one page in a row are
// one batch. Each sprite sits in its page with a one-pixel border that
// repeats its edge pixels, so smooth sampling at its edges reads exactly what
// it reads from a texture of its own (clamped at the edge).
//
// A sprite is placed on first use and stays where it is while it lives.
// Sprites too big for a page, sprites that are made again often (a label's
// text) and sprites that find no room keep a texture of their own. When the
// pages are full the atlas starts over at the next frame, never within one:
// the quads already gathered in a frame keep pointing at valid pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace gemglide {

class Sprite;

class TextureAtlas {
 public:
  // Where a sprite's picture is in a page: its corners (0, 0) and (1, 1)
  // map to (u0, v0) and (u1, v1) of the page texture.
  struct Placement {
    SDL_Texture* texture = nullptr;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  };

  // Does not take ownership of renderer; pageSide and maxPages bound the
  // texture memory (tests use small pages).
  explicit TextureAtlas(SDL_Renderer* renderer, int pageSide = kPageSide, int maxPages = kMaxPages);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // Where sprite is drawn from; nullopt when it keeps a texture of its own.
  std::optional<Placement> Place(const Sprite& sprite);
  // Starts a frame: a full atlas starts over here.
  void BeginFrame();
  std::size_t PageCount() const { return _pages.size(); }
  // Times the atlas has started over (for tests and diagnostics).
  int Restarts() const { return _restarts; }

  // The sprite's pixels (R, G, B, A bytes) with the border of repeated edge
  // pixels around them, row by row: (width + 2) x (height + 2) pixels.
  // False when the sprite has no pixels.
  static bool BorderedPixels(const Sprite& sprite, std::vector<std::uint8_t>& out);

  // Pages of 2048 x 2048 (16 MB), or the renderer's largest texture when
  // that is smaller, are made as they are needed. A look's small pictures
  // (some 3.3 million pixels with the effects' own) fit in one, so that
  // whatever a frame draws of them comes from one texture: spread over
  // smaller pages, the pieces of one burst came from three and a busy frame
  // changed texture some 150 times. Two bound the memory to 32 MB.
  static constexpr int kPageSide = 2048;
  static constexpr int kMaxPages = 2;
  // Pictures wider or taller than this keep their own texture (the board's
  // frame, the progress bar): they are few, and one would take much of a page.
  static constexpr int kLargestPackedSide = 512;

 private:
  struct Page;
  // Packs a w x h rectangle into some page; false when none has room.
  bool Allocate(int w, int h, Page*& page, int& x, int& y);
  bool Upload(const Sprite& sprite, const Page& page, int x, int y);

  SDL_Renderer* _renderer;
  int _pageSide;
  int _maxPages;
  std::vector<std::unique_ptr<Page>> _pages;
  std::unordered_map<std::uint64_t, Placement> _placed;  // by sprite version
  std::vector<std::uint8_t> _staging;                    // one sprite with its border
  bool _restartDue = false;
  int _restarts = 0;
};

}  // namespace gemglide
