// Touchable: a touch target — the part of a scene object that touches find.
//
// The touch library remembers, for each finger, the Touchable under it when
// it went down, and answers positions in that target's local space. The scene
// owns the object and gives the Touchable a TouchableSpace that knows the
// object's rectangle; the library never reaches into the scene. Every enabled
// Touchable is listed in touchableList (the scene calls OnEnable/OnDisable as
// the object's activity changes). A Touchable stays at one address for its
// life, since fingers and that list point at it; destroying one makes every
// finger that pointed at it forget it.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "input/InputEvent.h"
#include "input/Vector.h"

namespace gemglide {

class TouchCamera;
class TouchFinger;

// The geometry of the scene object that carries a Touchable.
class TouchableSpace {
 public:
  virtual ~TouchableSpace() = default;
  // The screen point in the object's rectangle space, seen through camera
  // (nullptr: a screen-space canvas); false when the object has no layout
  // rectangle.
  virtual bool ScreenToLocal(Vector2 screenPosition, const TouchCamera* camera,
                             Vector2& localPosition) const = 0;
  virtual float LocalScaleX() const = 0;
  // The camera of the nearest parent canvas when that canvas renders through
  // a camera (camera or world space); nullptr for a screen-space overlay.
  virtual const TouchCamera* ParentCanvasCamera() const { return nullptr; }
};

class Touchable {
 public:
  Touchable() = default;
  explicit Touchable(TouchableSpace* space) : _space(space) {}
  Touchable(const Touchable&) = delete;
  Touchable& operator=(const Touchable&) = delete;
  ~Touchable();

  // Identity values for the owner to set.
  int intID = 0;
  std::string stringID;
  std::any objectID;

  InputEvent<Touchable&> OnTouchDown;
  InputEvent<Touchable&> OnTouchMove;
  InputEvent<Touchable&> OnTouchUp;
  InputEvent<Touchable&> OnTouchTap;
  InputEvent<Touchable&> OnTouchSwipe;

  void SetSpace(TouchableSpace* space) { _space = space; }
  TouchableSpace* Space() const { return _space; }

  void OnEnable();
  void OnDisable();
  bool IsEnabled() const { return _enabled; }

  // An explicit camera wins over the global and the canvas camera.
  void SetCanvasCamera(const TouchCamera* camera);
  const TouchCamera* CanvasCamera();

  // The point in the target's rectangle space; false, with (-inf, -inf),
  // when there is no rectangle.
  bool ToLocal(Vector2 screenPosition, Vector2& localPosition);
  float LocalScaleX() const;

  // Raise this target's own events (the manager's loop does not).
  void EventFingerDown(TouchFinger& finger);
  void EventFingerMove(TouchFinger& finger);
  void EventFingerUp(TouchFinger& finger);
  void EventFingerTap(TouchFinger& finger);
  void EventFingerSwipe(TouchFinger& finger);

  static const std::vector<Touchable*>& touchableList();
  // Camera of every Touchable that has not resolved its own yet.
  static void SetGlobalCamera(const TouchCamera* camera);
  // The object's Touchable, added when missing; the scene provides how.
  using Attacher = std::function<Touchable*(void* object)>;
  static void SetAttacher(Attacher attacher);
  static Touchable* GetTouchable(void* object);

  static void ResetState();

 private:
  void CheckCamera();

  TouchableSpace* _space = nullptr;
  bool _enabled = false;
  bool _cameraResolved = false;
  const TouchCamera* _camera = nullptr;
};

}  // namespace gemglide
