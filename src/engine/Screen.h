// Screen: the size, density and safe area of the screen the game is shown
// on, as of the current frame. The frame loop sets it from the platform at
// the start of every frame; start-up reads it to adapt the layout.
#pragma once

#include "data/ProcessState.h"
#include "engine/Platform.h"

namespace gemglide {

class Screen {
 public:
  static const ScreenInfo& Info() { return _info; }
  static int Width() { return _info.width; }
  static int Height() { return _info.height; }
  static float Dpi() { return _info.dpi; }
  static void Set(const ScreenInfo& info) { _info = info; }
  static void ResetState() { _info = ScreenInfo{}; }

 private:
  static inline ScreenInfo _info{};
};

inline const bool kScreenStateRegistered = ProcessState::Register("Screen", &Screen::ResetState);

}  // namespace gemglide
