// SdlPlatform: the desktop (and phone) back end — an SDL2 window with an
// accelerated, vsynced renderer.
//
// The window is resizable and high-DPI aware: the canvas is drawn at the
// drawable size in pixels, so text and edges stay sharp on dense screens.
// Mouse and touch input, focus changes and the mobile life-cycle events are
// translated into PlatformEvents by SdlEventTranslator. The loop is paced to
// the target frame rate by vsync, or by sleeping where vsync does not hold;
// between frames it may rest in SDL's wait for events, which any thread ends
// early by posting the window's wake-up event.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/SdlEventTranslator.h"

struct SDL_Window;
struct SDL_Renderer;

namespace gemglide {

struct WindowSettings {
  std::string title = "Gem Glide";
  int width = 540;
  int height = 960;
};

class SdlPlatform : public Platform {
 public:
  // Opens the window; on failure the result is null and error says why.
  static std::unique_ptr<SdlPlatform> Open(const WindowSettings& settings, std::string& error);
  ~SdlPlatform() override;

  bool IsHeadless() const override { return false; }
  void PollEvents(PlatformEvents& out) override;
  double FrameDuration() override;
  Renderer& GetRenderer() override { return *_renderer; }
  ScreenInfo Screen() const override;
  void Present(bool drawn) override;
  void Pace() override;
  bool RestsWhenIdle() const override { return true; }
  double WaitForEvents(double seconds) override;
  void Wake() override;
  double LastFrameBusySeconds() const override { return _lastBusy; }

  SDL_Window* Window() const { return _window; }

 private:
  SdlPlatform() = default;

  SDL_Window* _window = nullptr;
  SDL_Renderer* _sdlRenderer = nullptr;
  std::unique_ptr<Renderer> _renderer;
  SdlEventTranslator _translator;
  std::uint64_t _lastCounter = 0;
  std::uint64_t _frameStart = 0;  // when the frame's work began
  double _lastBusy = 0.0;
  std::uint32_t _wakeEvent = 0;  // SDL's event type for Wake, 0 when none could be had
};

}  // namespace gemglide
