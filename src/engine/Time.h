// Time: the clocks of the frame loop.
//
// Game time advances by each frame's duration, clamped to MaximumDeltaTime so
// that one slow frame (a stall, a debugger break, the app coming back from the
// background) never makes the game jump, and scaled by TimeScale. The part of
// a frame that the window's loop spent resting on purpose (nothing moved, it
// waited for input or the next due timer) is not clamped: waits that fall
// due while it rests fire on time. Unscaled time advances by the real,
// unclamped duration. Every clock and delta is a double: a float sum of
// frames stops growing after some days. Static, like the rest of the game's
// process-wide state, with ResetState() for test fixtures.
#pragma once

#include <cstdint>

#include "data/ProcessState.h"

namespace gemglide {

class Time {
 public:
  // The frame rate the loop aims at; headless frames are exactly this long.
  static constexpr int TargetFrameRate = 60;
  static constexpr double FrameSeconds = 1.0 / TargetFrameRate;
  static constexpr float DefaultMaximumDeltaTime = 1.0f / 3.0f;

  // Starts a new frame that lasted realSeconds, of which idleSeconds were
  // spent resting.
  static void Advance(double realSeconds, double idleSeconds = 0.0);

  static double DeltaTime() { return _deltaTime; }
  static double UnscaledDeltaTime() { return _unscaledDeltaTime; }
  static double GameTime() { return _time; }
  static double UnscaledTime() { return _unscaledTime; }
  static std::int64_t FrameCount() { return _frameCount; }
  // Whole frames of the target rate that the loop rested through before this
  // frame (0 unless it rested): per-frame counters add them, so that they
  // count the same whether the loop ran or slept.
  static int IdleFrames() { return _idleFrames; }

  static float TimeScale() { return _timeScale; }
  // Negative scales are treated as 0 (time stands still).
  static void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
  static float MaximumDeltaTime() { return _maximumDeltaTime; }
  static void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

  static void ResetState();

 private:
  static inline double _time = 0.0;
  static inline double _unscaledTime = 0.0;
  static inline double _deltaTime = 0.0;
  static inline double _unscaledDeltaTime = 0.0;
  static inline float _timeScale = 1.0f;
  static inline float _maximumDeltaTime = DefaultMaximumDeltaTime;
  static inline std::int64_t _frameCount = 0;
  static inline int _idleFrames = 0;
};

// The clocks live in this header, so their reset registers here.
inline const bool kTimeStateRegistered = ProcessState::Register("Time", &Time::ResetState);

}  // namespace gemglide
