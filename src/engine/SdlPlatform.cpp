#include "engine/SdlPlatform.h"

#include <SDL.h>

#include "engine/Sprite.h"
#include "engine/Time.h"

namespace gemglide {

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const WindowSettings& settings, std::string& error) {
  // Touches must not also arrive as mouse clicks (and the reverse); each
  // device is read on its own.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  p->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p->_window) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  p->_sdlRenderer = SDL_CreateRenderer(p->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!p->_sdlRenderer) p->_sdlRenderer = SDL_CreateRenderer(p->_window, -1, SDL_RENDERER_SOFTWARE);
  if (!p->_sdlRenderer) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(p->_sdlRenderer, &info) == 0) p->_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  p->_renderer = std::make_unique<Renderer>(p->_sdlRenderer);
  p->_lastCounter = SDL_GetPerformanceCounter();
  p->_frameStart = p->_lastCounter;
  return p;
}

SdlPlatform::~SdlPlatform() {
  if (_sdlRenderer) {
    Sprite::ForgetRenderer(_sdlRenderer);
    SDL_DestroyRenderer(_sdlRenderer);
  }
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double SdlPlatform::FrameDuration() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double seconds = static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
  _lastCounter = now;
  return seconds > 0.0 ? seconds : Time::FrameSeconds;
}

ScreenInfo SdlPlatform::Screen() const {
  ScreenInfo s;
  SDL_GetRendererOutputSize(_sdlRenderer, &s.width, &s.height);
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(_window, &windowW, &windowH);
  float ddpi = 0.0f;
  const int display = SDL_GetWindowDisplayIndex(_window);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
    s.dpi = ddpi;
  }
  // Pixels per window point: high-DPI screens draw more pixels per point.
  if (windowW > 0) s.dpi *= static_cast<float>(s.width) / windowW;
  s.safeWidth = static_cast<float>(s.width);
  s.safeHeight = static_cast<float>(s.height);
  return s;
}

Vec2 SdlPlatform::WindowToScreen(float x, float y) const {
  int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
  SDL_GetWindowSize(_window, &windowW, &windowH);
  SDL_GetRendererOutputSize(_sdlRenderer, &pixelW, &pixelH);
  const float sx = windowW > 0 ? static_cast<float>(pixelW) / windowW : 1.0f;
  const float sy = windowH > 0 ? static_cast<float>(pixelH) / windowH : 1.0f;
  return {x * sx, pixelH - y * sy};
}

void SdlPlatform::SetBackground(bool background, PlatformEvents& out) {
  if (background == _background) return;  // focus and life-cycle events overlap
  _background = background;
  out.push_back({background ? PlatformEventKind::Background : PlatformEventKind::Foreground, {}});
}

void SdlPlatform::Translate(const SDL_Event& e, PlatformEvents& out) {
  auto touch = [&out](int id, TouchPhase phase, Vec2 position) {
    out.push_back({PlatformEventKind::Touch, TouchEvent{id, phase, position}});
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      out.push_back({PlatformEventKind::Quit, {}});
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        out.push_back({PlatformEventKind::Quit, {}});
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetBackground(true, out);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetBackground(false, out);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        SetBackground(true, out);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
        SetBackground(false, out);
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.push_back({PlatformEventKind::Resized, {}});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        _mouseDown = true;
        touch(0, TouchPhase::Down, WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && _mouseDown) {
        touch(0, TouchPhase::Move, WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
        _mouseDown = false;
        touch(0, TouchPhase::Up, WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int pixelW = 1, pixelH = 1;
      SDL_GetRendererOutputSize(_sdlRenderer, &pixelW, &pixelH);
      const Vec2 position{e.tfinger.x * pixelW, (1.0f - e.tfinger.y) * pixelH};
      auto it = _fingers.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN && it == _fingers.end()) {
        int id = 1;
        for (bool taken = true; taken; ) {
          taken = false;
          for (const auto& [sdlId, ours] : _fingers) taken = taken || ours == id;
          if (taken) ++id;
        }
        it = _fingers.emplace(e.tfinger.fingerId, id).first;
      }
      if (it == _fingers.end()) break;  // a finger that went down before we looked
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Down
                               : e.type == SDL_FINGERUP ? TouchPhase::Up : TouchPhase::Move;
      touch(it->second, phase, position);
      if (phase == TouchPhase::Up) _fingers.erase(it);
      break;
    }
    default:
      break;
  }
}

void SdlPlatform::PollEvents(PlatformEvents& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e, out);
}

void SdlPlatform::Present() {
  SDL_RenderPresent(_sdlRenderer);
  if (!_vsync) {
    // No vsync: sleep off the rest of the frame so the loop does not spin.
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - _frameStart) / frequency;
    if (spent < Time::FrameSeconds) SDL_Delay(static_cast<Uint32>((Time::FrameSeconds - spent) * 1000.0));
  }
  _frameStart = SDL_GetPerformanceCounter();
}

}  // namespace gemglide
