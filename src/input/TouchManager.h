// TouchManager: the touch library's per-frame loop and its global events.
//
// Once per frame its owner (the play screen's input handler) calls
// InputManagerLoop(): the loop reads the platform's touches (or a held mouse
// button, as finger 0), keeps one TouchFinger per finger id, decides on
// release whether a touch was a tap or a swipe, hit-tests the scene on finger
// down to find the Touchable under it, and raises the down, move, up, tap and
// swipe events. It also runs an idle timer on game time and can be locked.
//
// The library does not know the engine: the platform layer connects a clock,
// the scene's hit test and the screen's density, and feeds PlatformTouches.
// All state is static and lives in one place (ResetState() for tests); it is
// used from the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "input/InputEvent.h"
#include "input/TouchFinger.h"
#include "input/UIHit.h"

namespace gemglide {

struct TouchSettings {
  static constexpr float DefaultTapThreshold = 0.5f;
  static constexpr float DefaultSwipeThreshold = 50.0f;
  static constexpr float DefaultReferenceDpi = 200.0f;
  static constexpr int DefaultMaxMouseButton = 7;

  // Longest hold that can still be a tap, and longest gap between taps that
  // still counts them together (seconds of unscaled time).
  float TapThreshold = DefaultTapThreshold;
  // Scaled movement from the start from which a short touch is a swipe.
  float SwipeThreshold = DefaultSwipeThreshold;
  // Screen density at which scaled units equal pixels.
  float ReferenceDpi = DefaultReferenceDpi;
  // Mouse buttons 0 .. maxMouseButton - 1 are polled.
  int maxMouseButton = DefaultMaxMouseButton;
  // Layers that hit tests accept; 0 means every layer.
  std::uint32_t GUILayers = 0;
};

class TouchManager {
 public:
  static constexpr float DefaultIdleTimeout = 5.0f;
  static constexpr float MinimumIdleTimeout = 1.0f;
  static constexpr std::size_t FingerCapacity = 10;

  using FingerList = std::vector<std::unique_ptr<TouchFinger>>;

  // --- What the platform layer connects ---
  // Game time (seconds) and this frame's unscaled duration.
  static void SetClock(std::function<double()> gameTime, std::function<float()> unscaledDeltaTime);
  // The scene's hit test; without one nothing is ever under a finger.
  static void SetHitTester(UIHitTester hitTester);
  // Dots per inch of the screen; 0 or less when the platform does not know.
  static void SetScreenDpi(float dpi);

  // --- The library ---
  static void InputManagerLoop();

  static void Disable();  // lock: one more Enable() is needed to unlock
  static void Enable();
  static int LockCount();
  static void ResetIdleTimer();
  static void DontUpdateIdleTimer();
  static float IdleTimeout();
  static void SetIdleTimeout(float seconds);  // values below 1 become 1
  static double LastInputTime();

  static float ScalingFactor();
  static TouchSettings& Settings();

  static bool PointOverUI(Vector2 screenPosition);
  static bool PointOverUIControl(Vector2 screenPosition, const void* object, bool first);
  // Hits under the point, topmost first, in one shared list that the next
  // hit test overwrites.
  static const std::vector<UIHit>& HitUI(Vector2 screenPosition);
  static const std::vector<UIHit>& HitUI(Vector2 screenPosition, std::uint32_t layerMask);

  static const FingerList& Fingers();
  static const FingerList& InactiveFingers();
  static TouchFinger* FindFinger(int index);
  static int FindInactiveFingerIndex(int index);  // -1 when none

  static InputEvent<TouchFinger&>& OnTouchDown();
  static InputEvent<TouchFinger&>& OnTouchMove();
  static InputEvent<TouchFinger&>& OnTouchUp();
  static InputEvent<TouchFinger&>& OnTouchTap();
  static InputEvent<TouchFinger&>& OnTouchSwipe();
  static InputEvent<>& OnIdle();

  // Called by a Touchable that goes away, so no finger keeps pointing at it.
  static void ForgetTouchable(const Touchable& touchable);

  static void ResetState();

 private:
  static void BeginPhase(float unscaledDelta);
  static void ProcessPhase();
  static void EndPhase(float unscaledDelta);
  static void EventsPhase();
  static void UpdateFinger(int id, Vector2 position);
};

}  // namespace gemglide
