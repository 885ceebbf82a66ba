// HeadlessPlatform: the back end without a window, for tests, simulation and
// screenshots on machines without a display.
//
// The clock is virtual: every frame lasts exactly 1/60 s and the loop runs as
// fast as the CPU allows, so a game with all its waits plays out in
// milliseconds and the same inputs give the same frames. Frames are drawn by
// SDL's software renderer into memory, which needs no video system at all.
// Tests inject events (touches, quit, background) with Inject.
#pragma once

#include <memory>

#include "engine/Platform.h"
#include "engine/Renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace gemglide {

class HeadlessPlatform : public Platform {
 public:
  // Drawn size in pixels; the default matches the window's default size.
  explicit HeadlessPlatform(int width = 540, int height = 960);
  ~HeadlessPlatform() override;

  bool IsHeadless() const override { return true; }
  void PollEvents(PlatformEvents& out) override;
  double FrameDuration() override;
  Renderer& GetRenderer() override { return *_renderer; }
  ScreenInfo Screen() const override { return _screen; }
  void Present(bool /*drawn*/) override {}

  // Delivered with the next PollEvents.
  void Inject(const PlatformEvent& event) { _queued.push_back(event); }
  void SetScreen(const ScreenInfo& screen) { _screen = screen; }

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _sdlRenderer = nullptr;
  std::unique_ptr<Renderer> _renderer;
  ScreenInfo _screen;
  PlatformEvents _queued;
};

}  // namespace gemglide
