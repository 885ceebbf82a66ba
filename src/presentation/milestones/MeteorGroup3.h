// MeteorGroup3: the single shooting star of the richest look — each flight
// of a random size, brightness and speed enters from above or from the
// right and crosses the sky down and to the left, then the next begins. A
// decorative loop on its own clock and generator (see MeteorGroup).
#pragma once

#include <random>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace gemglide {

class Node;

class MeteorGroup3 : public ComponentOf<MeteorGroup3> {
 public:
  Node* meteorEff = nullptr;

  void Start() override { Begin(); }
  void Animate(float deltaTime, float unscaledDeltaTime) override;

  Vec2 From() const { return _from; }
  Vec2 By() const { return _by; }
  float Duration() const { return _duration; }
  void Seed(unsigned seed) { _rng.seed(seed); }

 private:
  void Begin();
  int Draw(int min, int max) { return std::uniform_int_distribution<int>(min, max)(_rng); }

  Vec2 _from, _by;
  float _duration = 1.0f, _time = 0.0f;
  std::minstd_rand _rng{0x3e7e3u};
};

}  // namespace gemglide
