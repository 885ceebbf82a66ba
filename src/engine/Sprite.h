// Sprite: an image the scene can draw — pixels in memory plus, once drawn, the
// renderer's texture made from them.
//
// Art is generated in memory (no image files ship with the game), so a sprite
// owns its pixel surface. The texture is made lazily by whichever renderer
// draws it first and dropped when that renderer goes away, which lets the same
// sprites serve the window, the headless software renderer and tests that
// never draw at all.
//
// A sprite can also be made from a painting: its size is known at once, its
// pixels are painted straight away or, while painting is deferred, on the
// first look at them. Headless runs defer, so art that is never drawn is
// never painted; the window paints everything while the loader shows.
// Sprites are used from the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace gemglide {

class Sprite {
 public:
  // Takes ownership of surface (converted to 32-bit RGBA when it is not).
  Sprite(std::string name, SDL_Surface* surface);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // A blank transparent sprite of the given size, for drawing into.
  static std::shared_ptr<Sprite> Create(std::string name, int width, int height);
  // A sprite of the given size whose pixels paint draws into the blank sprite.
  using Painting = std::function<void(Sprite&)>;
  static std::shared_ptr<Sprite> Create(std::string name, int width, int height, Painting paint);
  // While true, paintings wait until their pixels are first needed.
  static void SetDeferredPainting(bool deferred);

  const std::string& Name() const { return _name; }
  int Width() const;
  int Height() const;
  SDL_Surface* Surface() const {
    if (_paint) Paint();
    return _surface;
  }
  // The pixel at (x, y) as 0xRRGGBBAA; 0 outside the sprite.
  std::uint32_t PixelAt(int x, int y) const;
  // Row y of the pixels, Width() pixels of the bytes R, G, B, A; null
  // outside the sprite (for loops over every pixel).
  const std::uint8_t* RowRGBA(int y) const;

  // The texture for renderer, made on first use; nullptr when it cannot be made.
  SDL_Texture* TextureFor(SDL_Renderer* renderer) const;
  // Call after changing the pixels so the next draw uploads them again.
  void MarkPixelsChanged();
  // Differs between any two sprites and changes with MarkPixelsChanged, so
  // that a drawn frame can tell whether a picture is still the same.
  std::uint64_t Version() const { return _version; }

  // A picture that is made again and again (a label's text) keeps a texture
  // of its own instead of taking room in the renderer's shared atlas.
  void SetChangesOften() { _changesOften = true; }
  bool ChangesOften() const { return _changesOften; }

  // Renderers call this when they are destroyed: every texture they made dies
  // with them and must not be destroyed again.
  static void ForgetRenderer(SDL_Renderer* renderer);

 private:
  // Makes the blank surface and runs the waiting painting.
  void Paint() const;

  std::string _name;
  mutable SDL_Surface* _surface = nullptr;
  mutable Painting _paint;
  int _width = 0, _height = 0;  // the size of a sprite not painted yet
  mutable SDL_Texture* _texture = nullptr;
  mutable SDL_Renderer* _textureOwner = nullptr;
  mutable std::uint64_t _textureEpoch = 0;
  std::uint64_t _version;
  bool _changesOften = false;
};

}  // namespace gemglide
