/*
 * Derives a finger's values on demand from its stored screen positions: TouchManager supplies the
 * scale and the interface hits, the Touchable its local space, and a camera the rays.
 */
#include "input/TouchFinger.h"

#include "input/TouchCamera.h"
#include "input/TouchManager.h"
#include "input/Touchable.h"

namespace gemglide {

Vector2 TouchFinger::scaledPosition() const { return screenPosition * TouchManager::ScalingFactor(); }
Vector2 TouchFinger::scaledDelta() const { return screenDelta() * TouchManager::ScalingFactor(); }

Vector2 TouchFinger::Local(Vector2 screen) const {
  if (!touchable) return {};
  Vector2 local;
  touchable->ToLocal(screen, local);
  return local;
}

float TouchFinger::TouchableScaleX() const { return touchable ? touchable->LocalScaleX() : 0.0f; }

bool TouchFinger::IsOverUI() const { return TouchManager::PointOverUI(screenPosition); }

// The true asks for the front hit only, so a control covered by another one does not count.
bool TouchFinger::IsOverUIControl(const void* object) const {
  return TouchManager::PointOverUIControl(screenPosition, object, true);
}

// The list is shared by all hit tests and the next one overwrites it, so copy what must last.
const std::vector<UIHit>& TouchFinger::HitUI() const { return TouchManager::HitUI(screenPosition); }

namespace {

Ray RayThrough(const TouchCamera* camera, Vector2 screen) {
  // The fallback is looked up on each call, so a change of main camera takes effect at once.
  if (!camera) camera = TouchCamera::Main();
  return camera ? camera->ScreenPointToRay(screen) : Ray{};
}

}  // namespace

Ray TouchFinger::GetRay(const TouchCamera* camera) const { return RayThrough(camera, screenPosition); }
Ray TouchFinger::GetStartRay(const TouchCamera* camera) const { return RayThrough(camera, startScreenPosition); }

}  // namespace gemglide
