// A position in the board layer's units, as the presentation places items.
#pragma once

namespace gemglide {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Vec3&) const = default;
};

}  // namespace gemglide
