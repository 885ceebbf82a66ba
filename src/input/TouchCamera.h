// TouchCamera: what the touch library needs of a camera — a ray through a
// screen point — and the main camera that rays fall back to.
//
// The canvas of this game draws in screen space, so most touch targets have no
// camera at all; the scene registers one only where a canvas renders through
// a camera.
#pragma once

#include "input/Vector.h"

namespace gemglide {

class TouchCamera {
 public:
  virtual ~TouchCamera() = default;
  virtual Ray ScreenPointToRay(Vector2 screenPosition) const = 0;

  // The camera used when a caller names none; nullptr when there is none.
  static const TouchCamera* Main();
  static void SetMain(const TouchCamera* camera);
};

}  // namespace gemglide
