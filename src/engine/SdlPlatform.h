// SdlPlatform: the desktop (and phone) back end — an SDL2 window with an
// accelerated, vsynced renderer.
//
// The window is resizable and high-DPI aware: the canvas is drawn at the
// drawable size in pixels, so text and edges stay sharp on dense screens.
// Mouse and touch input, focus changes and the mobile life-cycle events are
// translated into PlatformEvents. When vsync is not available the loop is
// paced to the target frame rate by sleeping.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "engine/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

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
  void Present() override;

  SDL_Window* Window() const { return _window; }

 private:
  SdlPlatform() = default;
  void Translate(const SDL_Event& event, PlatformEvents& out);
  Vec2 WindowToScreen(float x, float y) const;
  void SetBackground(bool background, PlatformEvents& out);

  SDL_Window* _window = nullptr;
  SDL_Renderer* _sdlRenderer = nullptr;
  std::unique_ptr<Renderer> _renderer;
  bool _vsync = false;
  bool _background = false;
  bool _mouseDown = false;
  std::uint64_t _lastCounter = 0;
  std::uint64_t _frameStart = 0;
  std::map<std::int64_t, int> _fingers;  // SDL finger id -> our id
};

}  // namespace gemglide
