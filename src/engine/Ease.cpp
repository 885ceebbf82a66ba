/*
 * Maps linear progress to eased progress with stateless closed-form curves that start at 0 and end
 * at 1, up to rounding.
 */
#include "engine/Ease.h"

#include <cmath>

namespace gemglide {

namespace {
constexpr float kPi = 3.14159265358979f;
// The usual overshoot of out-back (about 10%).
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      // Keeps the root's argument from going negative when t strays outside the range, which would
      // give NaN.
      return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
    }
    case Ease::OutBack: {
      const float u = t - 1.0f;
      // At t = 0.5, u is -0.5 and the result is about 1.09, already past the target.
      return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
    }
  }
  return t;
}

}  // namespace gemglide
