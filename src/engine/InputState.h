// InputState: the touches and the mouse as they stand this frame, built from
// the frame's platform events — for code that polls input once per frame
// (the touch library reads "the touches the platform reports" and "is a
// mouse button held") rather than listening to events.
//
// A touch that ended this frame is still listed, with phase Up, so that a
// quick tap that begins and ends between two frames is seen once; it is gone
// the frame after.
#pragma once

#include <vector>

#include "engine/PlatformEvents.h"

namespace gemglide {

struct TouchPoint {
  int fingerId = 0;
  Vec2 position;  // screen pixels, y up
  TouchPhase phase = TouchPhase::Down;  // Down: began this frame; Move: held; Up: ended this frame
};

class InputState {
 public:
  // Starts a frame: touches that ended are dropped, the rest are held.
  static void BeginFrame();
  static void Apply(const TouchEvent& event);

  // Touch fingers (ids from 1), in the order they first touched.
  static const std::vector<TouchPoint>& Touches();
  // The mouse is finger 0.
  static bool MouseHeld();
  static Vec2 MousePosition();
  static void ResetState();
};

}  // namespace gemglide
