// UIHit: one scene object under a screen point, as the scene's hit test
// reports it to the touch library.
//
// The library never looks inside the object: it compares identities, filters
// by layer and takes the object's touch target. The scene fills the list
// topmost first.
#pragma once

#include <functional>
#include <vector>

#include "input/Vector.h"

namespace gemglide {

class Touchable;

struct UIHit {
  void* object = nullptr;          // the hit scene object (its identity)
  int layer = 0;                   // 0..31, tested against a layer mask
  Touchable* touchable = nullptr;  // the object's touch target, if it has one
};

// Appends every hit-testable object under the screen point, topmost first.
using UIHitTester = std::function<void(Vector2 screenPosition, std::vector<UIHit>& hits)>;

}  // namespace gemglide
