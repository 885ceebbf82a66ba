/*
 * Sets up an in-memory surface with a software renderer over it, and hands injected events to the
 * loop in the order they were queued. The whole screen counts as safe area until SetScreen says
 * otherwise.
 */
#include "engine/HeadlessPlatform.h"

#include <SDL.h>

#include "engine/Sprite.h"
#include "engine/Time.h"

namespace gemglide {

HeadlessPlatform::HeadlessPlatform(int width, int height) {
  _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  _sdlRenderer = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
  _renderer = std::make_unique<Renderer>(_sdlRenderer);
  _screen.width = width;
  _screen.height = height;
  _screen.safeWidth = static_cast<float>(width);
  _screen.safeHeight = static_cast<float>(height);
}

HeadlessPlatform::~HeadlessPlatform() {
  // Torn down in reverse order of creation: the wrapper holds the SDL renderer, which in turn
  // draws into the surface.
  _renderer.reset();
  if (_sdlRenderer) {
    Sprite::ForgetRenderer(_sdlRenderer);
    SDL_DestroyRenderer(_sdlRenderer);
  }
  if (_surface) SDL_FreeSurface(_surface);
}

void HeadlessPlatform::PollEvents(PlatformEvents& out) {
  out.insert(out.end(), _queued.begin(), _queued.end());
  _queued.clear();
}

double HeadlessPlatform::FrameDuration() { return Time::FrameSeconds; }

}  // namespace gemglide
