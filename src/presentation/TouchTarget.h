// TouchTarget: gives a scene object a touch target, so the touch library can
// find it under a finger and report positions in its own units.
//
// The component owns the library's Touchable (which must keep one address
// for its life) and answers the library's geometry questions from the node:
// screen pixels go through the viewport to canvas units and then into the
// node's local space. SceneHitTester() is the hit test the library is given:
// the scene's hits, topmost first, each with the nearest touch target at or
// above the hit object.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "input/Touchable.h"
#include "input/UIHit.h"

namespace gemglide {

class TouchTarget : public ComponentOf<TouchTarget>, public TouchableSpace {
 public:
  TouchTarget();
  TouchTarget(const TouchTarget& other);
  TouchTarget& operator=(const TouchTarget&) = delete;
  ~TouchTarget() override;

  Touchable& GetTouchable() { return *_touchable; }

  void Awake() override;
  void OnDestroy() override;

  bool ScreenToLocal(Vector2 screenPosition, const TouchCamera* camera, Vector2& localPosition) const override;
  float LocalScaleX() const override;

  // The target at or above node, or nullptr.
  static TouchTarget* Find(Node* node);
  static UIHitTester SceneHitTester();

 private:
  std::unique_ptr<Touchable> _touchable;
};

}  // namespace gemglide
