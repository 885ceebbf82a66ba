#include "engine/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "data/Log.h"
#include "engine/Sprite.h"
#include "engine/Time.h"

namespace gemglide {

namespace {
const char* const kTag = "SdlPlatform-------";
// The longest single wait (a day): "no time-out" is asked for with -1.
constexpr int kLongestWaitMs = 24 * 60 * 60 * 1000;
}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const WindowSettings& settings, std::string& error) {
  // Touches must not also arrive as mouse clicks (and the reverse); each
  // device is read on its own.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Sharp on high-density screens where the system would otherwise scale us.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to an invisible off-screen window; a
  // player would see nothing, so that counts as no display unless asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(requested && SDL_strcasecmp(requested, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = "no display found to open the window on";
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
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(p->_sdlRenderer, &info) == 0 && info.name) Log::Info(kTag, "drawing through", info.name);
  // The window keeps its backdrop where the renderer can draw into textures.
  const bool targets = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  p->_renderer = std::make_unique<Renderer>(p->_sdlRenderer, targets);
  const Uint32 wake = SDL_RegisterEvents(1);
  p->_wakeEvent = wake == static_cast<Uint32>(-1) ? 0 : wake;
  p->_lastCounter = SDL_GetPerformanceCounter();
  p->_frameStart = p->_lastCounter;
  return p;
}

SdlPlatform::~SdlPlatform() {
  _renderer.reset();  // its textures go before the renderer that made them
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

void SdlPlatform::PollEvents(PlatformEvents& out) {
  WindowGeometry geometry;
  SDL_GetWindowSize(_window, &geometry.windowWidth, &geometry.windowHeight);
  SDL_GetRendererOutputSize(_sdlRenderer, &geometry.pixelWidth, &geometry.pixelHeight);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // While a button is held the mouse is captured: a drag that leaves the
    // window keeps following the pointer until the button is released.
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) {
      SDL_CaptureMouse(SDL_TRUE);
    } else if (e.type == SDL_MOUSEBUTTONUP && SDL_GetMouseState(nullptr, nullptr) == 0) {
      SDL_CaptureMouse(SDL_FALSE);
    }
    _translator.Translate(e, geometry, out);
  }
}

void SdlPlatform::Present(bool drawn) {
  if (drawn) SDL_RenderPresent(_sdlRenderer);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  _lastBusy = static_cast<double>(SDL_GetPerformanceCounter() - _frameStart) / frequency;
}

void SdlPlatform::Pace() {
  // Vsync usually paces the loop; where it is missing or ineffective (virtual
  // displays, fast screens) sleep off the rest of the frame instead.
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - _frameStart) / frequency;
  if (spent < Time::FrameSeconds) SDL_Delay(static_cast<Uint32>((Time::FrameSeconds - spent) * 1000.0));
  _frameStart = SDL_GetPerformanceCounter();
}

double SdlPlatform::WaitForEvents(double seconds) {
  const std::uint64_t start = SDL_GetPerformanceCounter();
  // SDL counts the time-out in whole milliseconds; a wait is never cut short
  // of what was asked, so the timer it waits for is due when it returns.
  int milliseconds = -1;
  if (seconds >= 0.0) {
    milliseconds = static_cast<int>(std::min(std::ceil(seconds * 1000.0), static_cast<double>(kLongestWaitMs)));
    if (milliseconds == 0) return 0.0;
  }
  // Waits without taking the event: the next PollEvents reads it.
  SDL_WaitEventTimeout(nullptr, milliseconds);
  _frameStart = SDL_GetPerformanceCounter();  // the next frame's work begins
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(_frameStart - start) / frequency;
}

void SdlPlatform::Wake() {
  if (_wakeEvent == 0) return;
  SDL_Event e{};
  e.type = _wakeEvent;
  SDL_PushEvent(&e);
}

}  // namespace gemglide
