// Small vector types of the touch library: screen positions in pixels,
// local positions of touch targets, and the rays cameras cast.
//
// Kept to what touch handling needs; the scene converts between these and its
// own types at the boundary, so the library stays free of the engine.
#pragma once

#include <cmath>

namespace gemglide {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float k) const { return {x * k, y * k}; }
  bool operator==(const Vector2&) const = default;
  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Vector3&) const = default;
};

struct Ray {
  Vector3 origin;
  Vector3 direction;
  bool operator==(const Ray&) const = default;
};

}  // namespace gemglide
