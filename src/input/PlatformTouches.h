// PlatformTouches: the touch screen and mouse as the platform reports them,
// gathered between frames for the touch library to read.
//
// The platform layer pushes events as it reads them (touch screen fingers
// with their ids, mouse buttons and motion); the touch library polls the
// result once per frame. A touch that begins and ends within one frame is
// still reported for that frame, and so is a mouse button clicked within one
// frame, so that quick taps are never lost. EndFrame() drops what ended; the
// platform calls it once per frame after the frame's updates, whether or not
// the touch library ran, so that nothing that ended is reported later.
// With multi-touch off, only the first finger down is followed until it
// lifts; other fingers are not reported at all.
#pragma once

#include <cstdint>
#include <vector>

#include "input/Vector.h"

namespace gemglide {

enum class FingerPhase { Began, Moved, Ended, Cancelled };

struct PlatformTouch {
  int fingerId = 0;     // small, stable id per finger while it is down
  FingerPhase phase = FingerPhase::Began;
  Vector2 position;     // screen pixels
  double time = 0.0;    // seconds, when the platform saw it (for traces; taps
                        // and swipes are timed by frames)
};

// A touch as one frame's poll sees it: the finger and where it is (or where
// it lifted, when it ended this frame).
struct PolledTouch {
  int fingerId = 0;
  Vector2 position;
};

class PlatformTouches {
 public:
  static constexpr int MouseButtonCount = 32;

  static void EndFrame();
  static void Push(const PlatformTouch& touch);
  // button: 0 left, 1 right, 2 middle, then the extra buttons.
  static void MouseButton(int button, bool pressed, Vector2 position);
  static void MouseMoved(Vector2 position);
  static void SetScreenSize(float width, float height);
  // On by default.
  static void SetMultiTouchEnabled(bool enabled);
  static bool MultiTouchEnabled();

  static const std::vector<PolledTouch>& Touches();
  // Held now, or pressed at some moment since the frame began.
  static bool MouseButtonHeld(int button);
  static Vector2 MousePosition();
  static bool InsideScreen(Vector2 position);

  static void ResetState();
};

}  // namespace gemglide
