// SdlEventTranslator: turns SDL's events into the platform's plain events —
// mouse buttons and motion, touch fingers with small stable ids, positions in
// drawable pixels with y up, Escape, the phone's Back and P (or Pause) as
// Key events, window close and system quit as Quit, and a minimised /
// restored window or the mobile life-cycle changes as one Background or
// Foreground notice per change (focus alone is none).
//
// Kept apart from the window so that the mapping can be tested with
// synthetic events, without a display.
#pragma once

#include <cstdint>
#include <map>

#include "engine/PlatformEvents.h"

union SDL_Event;

namespace gemglide {

// Window size in points and drawable size in pixels (they differ on
// high-DPI screens).
struct WindowGeometry {
  int windowWidth = 1, windowHeight = 1;
  int pixelWidth = 1, pixelHeight = 1;
};

class SdlEventTranslator {
 public:
  void Translate(const SDL_Event& event, const WindowGeometry& geometry, PlatformEvents& out);

 private:
  void SetBackground(bool background, PlatformEvents& out);
  int FingerId(std::int64_t sdlFinger, bool down);

  bool _background = false;
  std::map<std::int64_t, int> _fingers;  // SDL finger id -> our id
};

}  // namespace gemglide
