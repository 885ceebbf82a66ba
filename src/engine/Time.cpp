/*
 * Turns each frame's real and resting durations into the game and unscaled clocks.
 */
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

namespace gemglide {

void Time::Advance(double realSeconds, double idleSeconds) {
  const double real = std::max(0.0, realSeconds);
  const double idle = std::clamp(idleSeconds, 0.0, real);
  _unscaledDeltaTime = real;
  _unscaledTime += real;
  // At the default maximum, 2.0 s with 1.5 s idle counts as 1/3 + 1.5, about 1.83 s.
  const double counted = std::min(real - idle, static_cast<double>(_maximumDeltaTime)) + idle;
  _deltaTime = counted * _timeScale;
  _time += counted * _timeScale;
  // Rounded to the nearest frame: 0.1 s gives 6.
  _idleFrames = static_cast<int>(std::lround(idle / FrameSeconds));
  ++_frameCount;
}

void Time::ResetState() {
  _time = _unscaledTime = 0.0;
  _deltaTime = _unscaledDeltaTime = 0.0;
  _timeScale = 1.0f;
  _maximumDeltaTime = DefaultMaximumDeltaTime;
  _frameCount = 0;
  _idleFrames = 0;
}

}  // namespace gemglide
