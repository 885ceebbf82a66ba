#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "data/Log.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {

const std::string kTag = "Renderer-------";

Uint8 ToByte(float v) { return static_cast<Uint8>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : v * 255.0f + 0.5f); }

Uint32 ToPixel(const SDL_Surface* surface, Color c) {
  return SDL_MapRGBA(surface->format, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : _renderer(renderer) {
  // Sprites are drawn at many scales; smooth sampling keeps them from looking
  // jagged (applies to textures made from now on).
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* memoryTarget) : Renderer(renderer) {
  _memoryTarget = memoryTarget;
  if (memoryTarget) _rasterizer.emplace(memoryTarget);
}

void Renderer::BeginFrame() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  _viewport = Viewport(w, h);
  const Vec2 lowerLeft = _viewport.CanvasToScreen({-Viewport::CanvasWidth / 2, -Viewport::CanvasHeight / 2});
  const Vec2 upperRight = _viewport.CanvasToScreen({Viewport::CanvasWidth / 2, Viewport::CanvasHeight / 2});
  const SDL_FRect canvas{lowerLeft.x, h - upperRight.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y};
  if (_memoryTarget) {
    // Whatever is still queued would land on top of the new frame.
    _rasterizer->Flush();
    SDL_RenderFlush(_renderer);
    const SDL_Rect pixels{static_cast<int>(std::lround(canvas.x)), static_cast<int>(std::lround(canvas.y)),
                          static_cast<int>(std::lround(canvas.w)), static_cast<int>(std::lround(canvas.h))};
    _rasterizer->QueueClear(ToPixel(_memoryTarget, BarColor), pixels, ToPixel(_memoryTarget, CanvasColor));
    return;
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, ToByte(BarColor.r), ToByte(BarColor.g), ToByte(BarColor.b), 255);
  SDL_RenderClear(_renderer);
  SDL_SetRenderDrawColor(_renderer, ToByte(CanvasColor.r), ToByte(CanvasColor.g), ToByte(CanvasColor.b), 255);
  SDL_RenderFillRectF(_renderer, &canvas);
}

void Renderer::DrawQuad(const Sprite* sprite, const Affine& world, const Quad& q, Color color) {
  if (color.a <= 0.0f) return;
  if (_rasterizer) {
    if (sprite && !sprite->Surface()) return;
    _rasterizer->Queue(sprite ? sprite->Surface() : nullptr, _viewport.CanvasToRenderPixels() * world, q, color);
    return;
  }
  SDL_Texture* texture = sprite ? sprite->TextureFor(_renderer) : nullptr;
  if (sprite && !texture) return;
  const Affine toPixels = _viewport.CanvasToRenderPixels() * world;
  const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  const Vec2 corners[4] = {toPixels.Apply({q.x0, q.y0}), toPixels.Apply({q.x1, q.y0}),
                           toPixels.Apply({q.x1, q.y1}), toPixels.Apply({q.x0, q.y1})};
  const SDL_FPoint uv[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
  SDL_Vertex vertices[4];
  for (int i = 0; i < 4; ++i) vertices[i] = SDL_Vertex{{corners[i].x, corners[i].y}, tint, uv[i]};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(_renderer, texture, vertices, 4, kIndices, 6);
}

void Renderer::EndFrame() {
  if (_rasterizer) _rasterizer->Flush();
}

bool Renderer::SaveScreenshot(const std::string& path) {
  EndFrame();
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
