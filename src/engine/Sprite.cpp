#include "engine/Sprite.h"
#include "data/ProcessState.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

namespace gemglide {

namespace {

// Bumped whenever a renderer goes away. A texture made in an older epoch may
// have died with its renderer, so it is never touched again (a renderer that
// is still alive frees its own textures when it is destroyed).
std::uint64_t gEpoch = 1;
bool gDeferredPainting = false;
// Atomic: a worker may make the pixels of a sprite it hands to the main thread.
std::atomic<std::uint64_t> gLastVersion{0};

SDL_Surface* BlankSurface(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface) SDL_FillRect(surface, nullptr, 0);
  return surface;
}

}  // namespace

Sprite::Sprite(std::string name, SDL_Surface* surface) : _name(std::move(name)), _version(++gLastVersion) {
  if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    _surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
  } else {
    _surface = surface;
  }
  if (_surface) SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_BLEND);
}

Sprite::~Sprite() {
  MarkPixelsChanged();
  if (_surface) SDL_FreeSurface(_surface);
}

std::shared_ptr<Sprite> Sprite::Create(std::string name, int width, int height) {
  return std::make_shared<Sprite>(std::move(name), BlankSurface(width, height));
}

std::shared_ptr<Sprite> Sprite::Create(std::string name, int width, int height, Painting paint) {
  auto sprite = std::make_shared<Sprite>(std::move(name), nullptr);
  sprite->_width = std::max(width, 0);
  sprite->_height = std::max(height, 0);
  sprite->_paint = paint ? std::move(paint) : [](Sprite&) {};
  if (!gDeferredPainting) sprite->Paint();
  return sprite;
}

void Sprite::SetDeferredPainting(bool deferred) { gDeferredPainting = deferred; }

void Sprite::Paint() const {
  // Taken out first: the painting looks at the surface through this sprite.
  Painting paint = std::move(_paint);
  _paint = nullptr;
  _surface = BlankSurface(_width, _height);
  if (_surface) SDL_SetSurfaceBlendMode(_surface, SDL_BLENDMODE_BLEND);
  if (_surface) paint(const_cast<Sprite&>(*this));
}

int Sprite::Width() const { return _surface ? _surface->w : _width; }
int Sprite::Height() const { return _surface ? _surface->h : _height; }

std::uint32_t Sprite::PixelAt(int x, int y) const {
  if (_paint) Paint();
  if (!_surface || x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) return 0;
  const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch;
  const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
  std::uint8_t r, g, b, a;
  SDL_GetRGBA(pixel, _surface->format, &r, &g, &b, &a);
  return (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | a;
}

const std::uint8_t* Sprite::RowRGBA(int y) const {
  if (_paint) Paint();
  if (!_surface || y < 0 || y >= _surface->h) return nullptr;
  return static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch;
}

SDL_Texture* Sprite::TextureFor(SDL_Renderer* renderer) const {
  if (_paint) Paint();
  if (!_surface || !renderer) return nullptr;
  if (_texture && _textureOwner == renderer && _textureEpoch == gEpoch) return _texture;
  if (_texture && _textureEpoch == gEpoch) SDL_DestroyTexture(_texture);
  _texture = SDL_CreateTextureFromSurface(renderer, _surface);
  if (_texture) SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
  _textureOwner = renderer;
  _textureEpoch = gEpoch;
  return _texture;
}

void Sprite::MarkPixelsChanged() {
  _version = ++gLastVersion;
  if (_texture && _textureEpoch == gEpoch) SDL_DestroyTexture(_texture);
  _texture = nullptr;
  _textureOwner = nullptr;
}

void Sprite::ForgetRenderer(SDL_Renderer*) { ++gEpoch; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Sprite", [] {
  Sprite::SetDeferredPainting(false);
});

}  // namespace gemglide
