#include "engine/Time.h"

#include <algorithm>

namespace gemglide {

void Time::Advance(double realSeconds) {
  const double real = std::max(0.0, realSeconds);
  _unscaledDeltaTime = real;
  _unscaledTime += real;
  const double clamped = std::min(real, static_cast<double>(_maximumDeltaTime));
  _deltaTime = clamped * _timeScale;
  _time += clamped * _timeScale;
  ++_frameCount;
}

void Time::ResetState() {
  _time = _unscaledTime = 0.0;
  _deltaTime = _unscaledDeltaTime = 0.0;
  _timeScale = 1.0f;
  _maximumDeltaTime = DefaultMaximumDeltaTime;
  _frameCount = 0;
}

}  // namespace gemglide
