#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "data/Log.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {

const std::string kTag = "Renderer-------";

Uint8 ToByte(float v) { return static_cast<Uint8>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : v * 255.0f + 0.5f); }

// The backdrop is redrawn when the quads it would take over cover at least
// this share of the output (counting overlaps: it is drawing work saved).
constexpr double kBackdropWorthShare = 0.5;

double QuadArea(const SDL_Vertex* v) {
  double twice = 0.0;
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint& p = v[i].position;
    const SDL_FPoint& q = v[(i + 1) % 4].position;
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return std::abs(twice) / 2.0;
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
         a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

bool Renderer::GatheredQuad::operator==(const GatheredQuad& other) const {
  if (spriteVersion != other.spriteVersion || texture != other.texture) return false;
  for (int i = 0; i < 4; ++i) {
    if (!SameVertex(vertices[i], other.vertices[i])) return false;
  }
  return true;
}

Renderer::Renderer(SDL_Renderer* renderer, bool keepBackdrop) : _renderer(renderer), _keepBackdrop(keepBackdrop) {
  // Sprites are drawn at many scales; smooth sampling keeps them from looking
  // jagged (applies to textures made from now on).
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

Renderer::~Renderer() {
  if (_backdrop.texture) SDL_DestroyTexture(_backdrop.texture);
}

void Renderer::BeginFrame() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  _viewport = Viewport(w, h);
  _gathering.width = w;
  _gathering.height = h;
  _gathering.quads.clear();
}

void Renderer::DrawQuad(const Sprite* sprite, const Affine& world, const Quad& q, Color color) {
  if (color.a <= 0.0f) return;
  SDL_Texture* texture = sprite ? sprite->TextureFor(_renderer) : nullptr;
  if (sprite && !texture) return;
  const Affine toPixels = _viewport.CanvasToRenderPixels() * world;
  const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  const Vec2 corners[4] = {toPixels.Apply({q.x0, q.y0}), toPixels.Apply({q.x1, q.y0}),
                           toPixels.Apply({q.x1, q.y1}), toPixels.Apply({q.x0, q.y1})};
  const SDL_FPoint uv[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
  GatheredQuad& gathered = _gathering.quads.emplace_back();
  gathered.spriteVersion = sprite ? sprite->Version() : 0;
  gathered.texture = texture;
  for (int i = 0; i < 4; ++i) gathered.vertices[i] = SDL_Vertex{{corners[i].x, corners[i].y}, tint, uv[i]};
}

bool Renderer::EndFrame(bool force) {
  if (!force && _haveDrawn && _gathering == _drawn) return false;
  const std::size_t behind = _keepBackdrop ? UpdateBackdrop() : 0;
  Draw(_gathering, behind, _gathering.quads.size(), behind > 0);
  std::swap(_gathering, _drawn);
  _haveDrawn = true;
  return true;
}

std::size_t Renderer::UpdateBackdrop() {
  const std::vector<GatheredQuad>& now = _gathering.quads;
  Backdrop& b = _backdrop;
  const bool sized = b.texture && b.width == _gathering.width && b.height == _gathering.height;
  if (!sized || b.quads.size() > now.size() || !std::equal(b.quads.begin(), b.quads.end(), now.begin())) {
    b.quads.clear();  // it no longer shows the start of the frame
  }
  // The start of the frame that stood still since the last frame drawn.
  std::size_t still = 0;
  if (_haveDrawn && _drawn.width == _gathering.width && _drawn.height == _gathering.height) {
    still = static_cast<std::size_t>(
        std::mismatch(now.begin(), now.end(), _drawn.quads.begin(), _drawn.quads.end()).first - now.begin());
  }
  // Redrawing the backdrop costs a frame; it pays when it takes over enough
  // of the drawing from the frames that follow.
  if (still > b.quads.size()) {
    double area = 0.0;
    for (std::size_t i = b.quads.size(); i < still; ++i) area += QuadArea(now[i].vertices);
    const double output = static_cast<double>(_gathering.width) * _gathering.height;
    if (area >= kBackdropWorthShare * output && !BuildBackdrop(still)) return 0;
  }
  return b.quads.size();
}

bool Renderer::BuildBackdrop(std::size_t count) {
  Backdrop& b = _backdrop;
  if (!b.texture || b.width != _gathering.width || b.height != _gathering.height) {
    if (b.texture) SDL_DestroyTexture(b.texture);
    b.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, _gathering.width,
                                  _gathering.height);
    b.width = _gathering.width;
    b.height = _gathering.height;
    if (b.texture) {
      SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(b.texture, SDL_ScaleModeNearest);
    }
  }
  b.quads.clear();
  if (!b.texture || SDL_SetRenderTarget(_renderer, b.texture) != 0) {
    // No render targets here: frames are drawn in full from now on.
    Log::Warning(kTag, "drawing every frame in full", SDL_GetError());
    _keepBackdrop = false;
    return false;
  }
  Draw(_gathering, 0, count, false);
  SDL_SetRenderTarget(_renderer, nullptr);
  b.quads.assign(_gathering.quads.begin(), _gathering.quads.begin() + static_cast<std::ptrdiff_t>(count));
  return true;
}

void Renderer::Draw(const Frame& frame, std::size_t begin, std::size_t end, bool overBackdrop) {
  if (overBackdrop) {
    SDL_RenderCopy(_renderer, _backdrop.texture, nullptr, nullptr);
  } else {
    const Vec2 lowerLeft = _viewport.CanvasToScreen({-Viewport::CanvasWidth / 2, -Viewport::CanvasHeight / 2});
    const Vec2 upperRight = _viewport.CanvasToScreen({Viewport::CanvasWidth / 2, Viewport::CanvasHeight / 2});
    const SDL_FRect canvas{lowerLeft.x, frame.height - upperRight.y, upperRight.x - lowerLeft.x,
                           upperRight.y - lowerLeft.y};
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, ToByte(BarColor.r), ToByte(BarColor.g), ToByte(BarColor.b), 255);
    SDL_RenderClear(_renderer);
    SDL_SetRenderDrawColor(_renderer, ToByte(CanvasColor.r), ToByte(CanvasColor.g), ToByte(CanvasColor.b), 255);
    SDL_RenderFillRectF(_renderer, &canvas);
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  for (std::size_t i = begin; i < end; ++i) {
    const GatheredQuad& quad = frame.quads[i];
    SDL_RenderGeometry(_renderer, quad.texture, quad.vertices, 4, kIndices, 6);
  }
}

bool Renderer::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) {
    Log::Error(kTag, "screenshot", path, SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (!ok) Log::Error(kTag, "screenshot: cannot read the frame", path, SDL_GetError());
  if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
    Log::Error(kTag, "screenshot: cannot write", path, IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace gemglide
