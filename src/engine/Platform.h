// Platform: the narrow interface between the frame loop and where the game
// runs — a desktop window (SdlPlatform) or no window at all (HeadlessPlatform).
//
// The loop asks the platform for the frame's events and its real duration,
// draws through the platform's renderer and presents. A back end with a real
// clock lets the loop rest between frames when nothing needs one: it blocks
// in WaitForEvents until input arrives, the time-out passes or Wake is called
// from another thread. Nothing above the engine knows which back end runs,
// so every scenario test exercises the same code a player does.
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
  // (FrameHooks::drawThisFrame), which keeps headless runs fast. The others
  // draw every frame whose picture differs from the one on screen.
  virtual bool DrawsEveryFrame() const { return !IsHeadless(); }
  // Appends the events that arrived since the last call.
  virtual void PollEvents(PlatformEvents& out) = 0;
  // Seconds since the previous call (the first call: one frame).
  virtual double FrameDuration() = 0;
  virtual Renderer& GetRenderer() = 0;
  virtual ScreenInfo Screen() const = 0;
  // Ends the frame: shows it when one was drawn (a frame that would look
  // like the last one is not drawn).
  virtual void Present(bool drawn) = 0;
  // Where the back end has a real clock: sleeps off the rest of the frame,
  // so that the loop runs at the target frame rate and does not spin.
  virtual void Pace() {}
  // True where the loop may rest in WaitForEvents when no frame is needed.
  virtual bool RestsWhenIdle() const { return false; }
  // Blocks until an event is waiting, Wake is called or seconds have passed
  // (negative: no time-out); returns the seconds it waited.
  virtual double WaitForEvents(double /*seconds*/) { return 0.0; }
  // Ends a WaitForEvents early; safe from any thread.
  virtual void Wake() {}
  // Where the back end has a real clock: the seconds the last frame spent
  // working, from the end of the wait before it to the moment it was shown
  // (pacing and resting left out).
  virtual double LastFrameBusySeconds() const { return 0.0; }
};

}  // namespace gemglide
