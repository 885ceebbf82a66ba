/*
 * Keeps the process-wide list of enabled touch targets together with the shared cameras, and turns
 * screen points into a target's local ones. A target enters the list in OnEnable and leaves it in
 * OnDisable, which the destructor also runs before the manager's fingers forget the target. Its
 * camera is settled once, at the first CanvasCamera or ToLocal call or by SetCanvasCamera. The
 * EventFinger methods hand listeners the target, not the finger.
 */
#include "input/Touchable.h"

#include <algorithm>
#include <limits>

#include "input/TouchCamera.h"
#include "input/TouchManager.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

struct State {
  std::vector<Touchable*> enabled;
  const TouchCamera* globalCamera = nullptr;
  const TouchCamera* mainCamera = nullptr;
  Touchable::Attacher attacher;
};

// Never destroyed: touch targets held by other process-wide objects (asset
// caches, pools) may go away after this file's statics at exit, and still
// take themselves out of the list.
State& S() {
  static State* state = new State();
  return *state;
}

}  // namespace

const TouchCamera* TouchCamera::Main() { return S().mainCamera; }
void TouchCamera::SetMain(const TouchCamera* camera) { S().mainCamera = camera; }

Touchable::~Touchable() {
  OnDisable();
  TouchManager::ForgetTouchable(*this);
}

void Touchable::OnEnable() {
  // The flag keeps a target from being listed twice when the scene enables it again.
  if (_enabled) return;
  _enabled = true;
  S().enabled.push_back(this);
}

void Touchable::OnDisable() {
  if (!_enabled) return;
  _enabled = false;
  std::erase(S().enabled, this);
}

void Touchable::SetCanvasCamera(const TouchCamera* camera) {
  _camera = camera;
  // Set for nullptr too, so an explicit screen-space choice is not replaced by CheckCamera.
  _cameraResolved = true;
}

const TouchCamera* Touchable::CanvasCamera() {
  CheckCamera();
  return _camera;
}

// Chooses once and keeps even a null result, so a later SetGlobalCamera or SetSpace leaves this
// target's camera as it is.
void Touchable::CheckCamera() {
  if (_cameraResolved) return;
  _cameraResolved = true;
  if (S().globalCamera) {
    _camera = S().globalCamera;
  } else {
    _camera = _space ? _space->ParentCanvasCamera() : nullptr;
  }
}

bool Touchable::ToLocal(Vector2 screenPosition, Vector2& localPosition) {
  CheckCamera();
  if (_space && _space->ScreenToLocal(screenPosition, _camera, localPosition)) return true;
  const float inf = std::numeric_limits<float>::infinity();
  // Overwrites whatever a failed conversion left behind; (0, 0) could pass for a real point.
  localPosition = {-inf, -inf};
  return false;
}

float Touchable::LocalScaleX() const { return _space ? _space->LocalScaleX() : 1.0f; }

void Touchable::EventFingerDown(TouchFinger&) { OnTouchDown.Invoke(*this); }
void Touchable::EventFingerMove(TouchFinger&) { OnTouchMove.Invoke(*this); }
void Touchable::EventFingerUp(TouchFinger&) { OnTouchUp.Invoke(*this); }
void Touchable::EventFingerTap(TouchFinger&) { OnTouchTap.Invoke(*this); }
void Touchable::EventFingerSwipe(TouchFinger&) { OnTouchSwipe.Invoke(*this); }

const std::vector<Touchable*>& Touchable::touchableList() { return S().enabled; }
void Touchable::SetGlobalCamera(const TouchCamera* camera) { S().globalCamera = camera; }
void Touchable::SetAttacher(Attacher attacher) { S().attacher = std::move(attacher); }

Touchable* Touchable::GetTouchable(void* object) {
  // Calling an empty std::function would throw, so without an attacher the answer is null.
  if (!object || !S().attacher) return nullptr;
  return S().attacher(object);
}

void Touchable::ResetState() {
  // Touchables still alive stay listed: their owners hold them.
  auto& s = S();
  s.globalCamera = nullptr;
  s.mainCamera = nullptr;
  s.attacher = nullptr;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Touchable", [] {
  Touchable::ResetState();
});

}  // namespace gemglide
