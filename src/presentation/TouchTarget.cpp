/*
 * Ties a Touchable to its component's life: built with it, enabled in Awake, disabled in
 * OnDestroy. The hit tester climbs from each hit node to the Touchable that should receive the
 * touch.
 */
#include "presentation/TouchTarget.h"

#include "engine/Node.h"
#include "engine/Scene.h"

namespace gemglide {

TouchTarget::TouchTarget() : _touchable(std::make_unique<Touchable>(this)) {}

// The copy builds its own Touchable around its own this, because the original's was built around
// the other component; just the three IDs carry over.
TouchTarget::TouchTarget(const TouchTarget& other) : ComponentOf<TouchTarget>(other), TouchableSpace() {
  _touchable = std::make_unique<Touchable>(this);
  _touchable->intID = other._touchable->intID;
  _touchable->stringID = other._touchable->stringID;
  _touchable->objectID = other._touchable->objectID;
}

TouchTarget::~TouchTarget() = default;

void TouchTarget::Awake() { _touchable->OnEnable(); }

void TouchTarget::OnDestroy() { _touchable->OnDisable(); }

// Succeeds for every position, even one outside the node, and ignores the camera.
bool TouchTarget::ScreenToLocal(Vector2 screenPosition, const TouchCamera* /*camera*/,
                                Vector2& localPosition) const {
  const Vec2 canvas = Scene::CurrentViewport().ScreenToCanvas({screenPosition.x, screenPosition.y});
  const Vec2 local = GetNode().CanvasToLocal(canvas);
  localPosition = {local.x, local.y};
  return true;
}

float TouchTarget::LocalScaleX() const { return GetNode().scale.x; }

TouchTarget* TouchTarget::Find(Node* node) {
  for (Node* n = node; n; n = n->Parent()) {
    if (auto* target = n->GetComponent<TouchTarget>()) return target;
  }
  return nullptr;
}

UIHitTester TouchTarget::SceneHitTester() {
  return [](Vector2 screenPosition, std::vector<UIHit>& hits) {
    for (Node* node : Scene::HitTest({screenPosition.x, screenPosition.y})) {
      // Objects without a target still give a hit, carrying nullptr; two children of one target
      // give two hits sharing its Touchable.
      TouchTarget* target = Find(node);
      hits.push_back(UIHit{node, 0, target ? &target->GetTouchable() : nullptr});
    }
  };
}

}  // namespace gemglide
