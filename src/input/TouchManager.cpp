/*
 * Turns polled touches, or the mouse when there are none, into finger records and raises touch
 * events from them. Each frame InputManagerLoop ages the records and retires lifted ones, marks
 * the fingers still touching, classifies releases as taps or swipes, and then calls the handlers.
 * The order matters, because a press or release is read from the difference between down and
 * lastDown. All of it works on one shared State, in which a finger id has a record in at most one
 * of the two lists.
 */
#include "input/TouchManager.h"

#include <algorithm>
#include <cmath>

#include "input/PlatformTouches.h"
#include "input/Touchable.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// Movement below this (squared, in pixels) is not a move.
constexpr float kMinMoveSqr = 1e-10f;

// Records are held by unique_ptr, so a TouchFinger keeps its address when a list grows or the
// record moves between the lists.
struct State {
  State() {
    fingers.reserve(TouchManager::FingerCapacity);
    inactiveFingers.reserve(TouchManager::FingerCapacity);
  }

  TouchSettings settings;
  TouchManager::FingerList fingers;
  TouchManager::FingerList inactiveFingers;
  float idleTimeout = TouchManager::DefaultIdleTimeout;
  int lockCount = 0;
  double lastInputTime = 0.0;
  bool updateIdleTimer = true;
  float screenDpi = 0.0f;

  std::function<double()> gameTime;
  std::function<float()> unscaledDeltaTime;
  UIHitTester hitTester;
  std::vector<UIHit> hits;  // the shared result list of HitUI

  InputEvent<TouchFinger&> onTouchDown, onTouchMove, onTouchUp, onTouchTap, onTouchSwipe;
  InputEvent<> onIdle;
};

State& S() {
  static State state;
  return state;
}

// Idle time runs on game time, while press durations use the unscaled delta. Without a clock both
// read 0.
double Now() { return S().gameTime ? S().gameTime() : 0.0; }
float FrameDelta() { return S().unscaledDeltaTime ? S().unscaledDeltaTime() : 0.0f; }

bool InMask(int layer, std::uint32_t mask) {
  // Layers outside 0 to 31 match no mask, not even a full one; shifting by such a number would be
  // undefined.
  if (layer < 0 || layer >= 32) return false;
  return (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

}  // namespace

void TouchManager::SetClock(std::function<double()> gameTime, std::function<float()> unscaledDeltaTime) {
  S().gameTime = std::move(gameTime);
  S().unscaledDeltaTime = std::move(unscaledDeltaTime);
}

void TouchManager::SetHitTester(UIHitTester hitTester) { S().hitTester = std::move(hitTester); }
void TouchManager::SetScreenDpi(float dpi) { S().screenDpi = dpi; }

void TouchManager::InputManagerLoop() {
  auto& s = S();
  // While locked, the records stay frozen as they were, and no event is raised, idle included.
  if (s.lockCount > 0) return;
  // Set again before the events, so DontUpdateIdleTimer works for one frame and has to be called
  // from a handler during that frame.
  s.updateIdleTimer = true;
  const float delta = FrameDelta();
  BeginPhase(delta);
  ProcessPhase();
  EndPhase(delta);
  EventsPhase();

  const double now = Now();
  if (!s.fingers.empty() && s.updateIdleTimer) {
    s.lastInputTime = now;
  } else if (now - s.lastInputTime > s.idleTimeout) {
    // Restarting the count before the call makes onIdle repeat once per further timeout instead of
    // on every frame.
    s.lastInputTime = now;
    s.onIdle.Invoke();
  }
}

void TouchManager::BeginPhase(float unscaledDelta) {
  auto& s = S();
  // Ageing comes before the moves below, so a finger retired in this frame starts at exactly 0.
  for (auto& finger : s.inactiveFingers) finger->duration += unscaledDelta;
  // Walking backwards keeps the remaining indexes valid when a record is erased.
  for (std::size_t i = s.fingers.size(); i-- > 0;) {
    TouchFinger& finger = *s.fingers[i];
    if (finger.Up()) {
      finger.duration = 0.0f;
      s.inactiveFingers.push_back(std::move(s.fingers[i]));
      s.fingers.erase(s.fingers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      finger.lastDown = finger.down;
      // Every finger is presumed lifted until UpdateFinger marks it again. One that is not marked
      // ends the frame with down false and lastDown true, which is a release; the next BeginPhase
      // retires it.
      finger.down = false;
      finger.lastScreenPosition = finger.screenPosition;
    }
  }
}

void TouchManager::ProcessPhase() {
  const auto& touches = PlatformTouches::Touches();
  // Any touch hides the mouse for the frame, as both may use finger 0.
  if (!touches.empty()) {
    for (const auto& touch : touches) UpdateFinger(touch.fingerId, touch.position);
    return;
  }
  const int buttons = std::min(S().settings.maxMouseButton, PlatformTouches::MouseButtonCount);
  for (int button = 0; button < buttons; ++button) {
    if (!PlatformTouches::MouseButtonHeld(button)) continue;
    const Vector2 mouse = PlatformTouches::MousePosition();
    // A button held outside the screen updates nothing, so dragging the mouse off the screen
    // releases the finger. Only the first held button counts, whichever it is.
    if (PlatformTouches::InsideScreen(mouse)) UpdateFinger(0, mouse);
    return;
  }
}

void TouchManager::EndPhase(float unscaledDelta) {
  auto& s = S();
  const float scale = ScalingFactor();
  for (std::size_t i = s.fingers.size(); i-- > 0;) {
    TouchFinger& finger = *s.fingers[i];
    if (finger.down && finger.lastDown) {
      // The first frame adds nothing: with frames of 0.02 s, a finger down for three frames has
      // 0.04, and a touch of a single frame has 0 and so counts as short.
      finger.duration += unscaledDelta;
    } else if (finger.Up()) {
      if (finger.duration <= s.settings.TapThreshold) {
        // Distance runs straight from start to end, so a path that returns to its start can still
        // be a tap. With a scale of 0.5, 60 pixels count as 30: a swipe if the threshold is 25, a
        // tap if it is 40. A swipe or a long press breaks the run of taps.
        if (s.settings.SwipeThreshold > finger.startDelta().Magnitude() * scale) {
          finger.tap = true;
          finger.tapCount += 1;
        } else {
          finger.swipe = true;
          finger.tapCount = 0;
        }
      } else {
        finger.tapCount = 0;
      }
    }
  }
}

void TouchManager::EventsPhase() {
  auto& s = S();
  for (std::size_t i = 0; i < s.fingers.size(); ++i) {
    TouchFinger& finger = *s.fingers[i];
    if (finger.Down()) {
      finger.touchable = nullptr;
      if (!Touchable::touchableList().empty()) {
        const auto& hits = HitUI(finger.screenPosition);
        // Only the front hit decides: an element in front without a Touchable leaves the finger
        // with none, even if one lies behind it. The pointer is taken before the handlers run,
        // since they may overwrite the shared hit list.
        if (!hits.empty()) finger.touchable = hits.front().touchable;
      }
      s.onTouchDown.Invoke(finger);
    } else if (finger.down && finger.lastDown) {
      if ((finger.screenPosition - finger.lastScreenPosition).SqrMagnitude() >= kMinMoveSqr) {
        s.onTouchMove.Invoke(finger);
      }
    } else if (finger.Up()) {
      s.onTouchUp.Invoke(finger);
    }
    // Tap and swipe follow the up event of the same frame. Their flags are not cleared here, but
    // the record leaves the active list next frame, so each is raised once.
    if (finger.tap) s.onTouchTap.Invoke(finger);
    if (finger.swipe) s.onTouchSwipe.Invoke(finger);
  }
}

void TouchManager::UpdateFinger(int id, Vector2 position) {
  auto& s = S();
  TouchFinger* finger = FindFinger(id);
  if (!finger) {
    std::unique_ptr<TouchFinger> record;
    const int inactive = FindInactiveFingerIndex(id);
    if (inactive >= 0) {
      record = std::move(s.inactiveFingers[static_cast<std::size_t>(inactive)]);
      s.inactiveFingers.erase(s.inactiveFingers.begin() + inactive);
      // The duration of an inactive record is the time since release. With a TapThreshold of 0.3,
      // touching again after 0.2 s keeps the count, so the next tap is number 2; after 0.4 s it
      // starts from 0.
      if (record->duration > s.settings.TapThreshold) record->tapCount = 0;
      record->duration = 0.0f;
      record->down = record->lastDown = record->tap = record->swipe = false;
    } else {
      record = std::make_unique<TouchFinger>();
      record->index = id;
    }
    // All three positions start at the touch point, so a reused record shows no jump from where it
    // last lifted.
    record->startScreenPosition = record->lastScreenPosition = record->screenPosition = position;
    record->startFromUI = PointOverUI(position);
    finger = record.get();
    s.fingers.push_back(std::move(record));
  }
  finger->down = true;
  finger->screenPosition = position;
}

// Locks nest: input resumes when each Disable has been matched by one Enable. The count is not
// clamped, so calls must pair up.
void TouchManager::Disable() { S().lockCount += 1; }

void TouchManager::Enable() {
  auto& s = S();
  s.lockCount -= 1;
  // Time spent locked does not count as idle.
  if (s.lockCount <= 0) s.lastInputTime = Now();
}

int TouchManager::LockCount() { return S().lockCount; }
void TouchManager::ResetIdleTimer() { S().lastInputTime = Now(); }
void TouchManager::DontUpdateIdleTimer() { S().updateIdleTimer = false; }
float TouchManager::IdleTimeout() { return S().idleTimeout; }
void TouchManager::SetIdleTimeout(float seconds) { S().idleTimeout = std::max(seconds, MinimumIdleTimeout); }
double TouchManager::LastInputTime() { return S().lastInputTime; }

float TouchManager::ScalingFactor() {
  const auto& s = S();
  // An unknown density leaves distances in plain pixels. Otherwise the ratio is of square roots: a
  // reference of 100 on a 400 dpi screen gives 10 / 20 = 0.5.
  if (s.screenDpi <= 0.0f) return 1.0f;
  return std::sqrt(s.settings.ReferenceDpi) / std::sqrt(s.screenDpi);
}

TouchSettings& TouchManager::Settings() { return S().settings; }

bool TouchManager::PointOverUI(Vector2 screenPosition) { return !HitUI(screenPosition).empty(); }

bool TouchManager::PointOverUIControl(Vector2 screenPosition, const void* object, bool first) {
  const auto& hits = HitUI(screenPosition);
  if (first) return !hits.empty() && hits.front().object == object;
  return std::any_of(hits.begin(), hits.end(), [object](const UIHit& hit) { return hit.object == object; });
}

// Callers get a reference to the one shared list, which is valid until the next hit test,
// including those made by PointOverUI and PointOverUIControl.
const std::vector<UIHit>& TouchManager::HitUI(Vector2 screenPosition) {
  return HitUI(screenPosition, S().settings.GUILayers);
}

const std::vector<UIHit>& TouchManager::HitUI(Vector2 screenPosition, std::uint32_t layerMask) {
  auto& s = S();
  s.hits.clear();
  // A mask of 0 means every layer, not none.
  if (layerMask == 0) layerMask = ~0u;
  if (!s.hitTester) return s.hits;
  s.hitTester(screenPosition, s.hits);
  std::erase_if(s.hits, [layerMask](const UIHit& hit) { return !InMask(hit.layer, layerMask); });
  return s.hits;
}

const TouchManager::FingerList& TouchManager::Fingers() { return S().fingers; }
const TouchManager::FingerList& TouchManager::InactiveFingers() { return S().inactiveFingers; }

TouchFinger* TouchManager::FindFinger(int index) {
  auto& fingers = S().fingers;
  for (std::size_t i = fingers.size(); i-- > 0;) {
    if (fingers[i]->index == index) return fingers[i].get();
  }
  return nullptr;
}

int TouchManager::FindInactiveFingerIndex(int index) {
  const auto& fingers = S().inactiveFingers;
  for (std::size_t i = fingers.size(); i-- > 0;) {
    if (fingers[i]->index == index) return static_cast<int>(i);
  }
  return -1;
}

InputEvent<TouchFinger&>& TouchManager::OnTouchDown() { return S().onTouchDown; }
InputEvent<TouchFinger&>& TouchManager::OnTouchMove() { return S().onTouchMove; }
InputEvent<TouchFinger&>& TouchManager::OnTouchUp() { return S().onTouchUp; }
InputEvent<TouchFinger&>& TouchManager::OnTouchTap() { return S().onTouchTap; }
InputEvent<TouchFinger&>& TouchManager::OnTouchSwipe() { return S().onTouchSwipe; }
InputEvent<>& TouchManager::OnIdle() { return S().onIdle; }

// Inactive records keep their last Touchable too, so both lists are searched; otherwise a pointer
// to a destroyed one could remain.
void TouchManager::ForgetTouchable(const Touchable& touchable) {
  for (auto* list : {&S().fingers, &S().inactiveFingers}) {
    for (auto& finger : *list) {
      if (finger->touchable == &touchable) finger->touchable = nullptr;
    }
  }
}

// This also drops the subscriptions, clock, hit tester and locks, so they must be set up again,
// and it destroys every TouchFinger that callers may still point to.
void TouchManager::ResetState() { S() = State{}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("TouchManager", [] {
  TouchManager::ResetState();
});

}  // namespace gemglide
