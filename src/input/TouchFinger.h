// TouchFinger: the record the touch library keeps for one finger (or the
// mouse, finger 0) across frames.
//
// A record is created the first time a finger id touches, moves to the
// inactive list a frame after it lifts, and is reused when the same id
// touches again, so its tap count can span quick taps. Positions are screen
// pixels; the touch* values are in the local space of the Touchable the finger
// went down on, and are (0, 0) when it went down on none.
#pragma once

#include <vector>

#include "input/UIHit.h"
#include "input/Vector.h"

namespace gemglide {

class Touchable;
class TouchCamera;

class TouchFinger {
 public:
  int index = 0;  // platform finger id; 0 for the mouse
  Vector2 startScreenPosition;
  Vector2 screenPosition;
  Vector2 lastScreenPosition;
  // Held: seconds held (from the second frame on); inactive: since release.
  float duration = 0.0f;
  bool down = false;
  bool lastDown = false;
  bool tap = false;
  bool swipe = false;
  int tapCount = 0;
  bool startFromUI = false;
  Touchable* touchable = nullptr;

  bool Down() const { return down && !lastDown; }  // pressed this frame
  bool Up() const { return !down && lastDown; }    // released this frame

  Vector2 startDelta() const { return screenPosition - startScreenPosition; }
  Vector2 screenDelta() const { return screenPosition - lastScreenPosition; }
  Vector2 scaledPosition() const;
  Vector2 scaledDelta() const;

  Vector2 touchPosition() const { return Local(screenPosition); }
  Vector2 lastTouchPosition() const { return Local(lastScreenPosition); }
  Vector2 startTouchPosition() const { return Local(startScreenPosition); }
  Vector2 touchDelta() const { return touchPosition() - lastTouchPosition(); }
  Vector2 startTouchDelta() const { return touchPosition() - startTouchPosition(); }
  Vector2 dragDelta() const { return touchDelta() * TouchableScaleX(); }
  Vector2 startDragDelta() const { return startTouchDelta() * TouchableScaleX(); }

  bool IsOverUI() const;
  bool IsOverUIControl(const void* object) const;  // topmost element only
  const std::vector<UIHit>& HitUI() const;

  // Rays through the current / start position; the main camera when none is
  // given, a zero ray when there is no camera at all.
  Ray GetRay(const TouchCamera* camera = nullptr) const;
  Ray GetStartRay(const TouchCamera* camera = nullptr) const;

 private:
  Vector2 Local(Vector2 screen) const;
  float TouchableScaleX() const;
};

}  // namespace gemglide
