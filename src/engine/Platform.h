// Platform: the narrow interface between the frame loop and where the game
// runs — a desktop window (SdlPlatform) or no window at all (HeadlessPlatform).
//
// The loop asks the platform for the frame's events and its real duration,
// draws through the platform's renderer and presents. Nothing above the
// engine knows which back end runs, so every scenario test exercises the
// same code a player does.
#pragma once

#include <string>

#include "engine/Math2D.h"
#include "engine/PlatformEvents.h"

namespace gemglide {

class Renderer;

// What the game needs to know about the screen.
struct ScreenInfo {
  int width = 0;   // drawable pixels
  int height = 0;
  float dpi = 160.0f;
  // The safe area in pixels, bottom-left origin (the whole screen on
  // desktops; phones leave out notches and rounded corners).
  float safeX = 0.0f, safeY = 0.0f, safeWidth = 0.0f, safeHeight = 0.0f;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool IsHeadless() const = 0;
  // False for back ends nobody watches: they draw a frame only when asked
  // (FrameHooks::drawThisFrame), which keeps headless runs fast.
  virtual bool DrawsEveryFrame() const { return !IsHeadless(); }
  // Appends the events that arrived since the last call.
  virtual void PollEvents(PlatformEvents& out) = 0;
  // Seconds since the previous call (the first call: one frame).
  virtual double FrameDuration() = 0;
  virtual Renderer& GetRenderer() = 0;
  virtual ScreenInfo Screen() const = 0;
  // Shows the drawn frame; paces the loop to the target frame rate where the
  // back end has a real clock.
  virtual void Present() = 0;
};

}  // namespace gemglide
