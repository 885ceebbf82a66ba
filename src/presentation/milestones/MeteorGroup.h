// MeteorGroup: shooting stars across the sky of the older looks — one
// always under way from a random point of the group's own rectangle, down
// and to the right, sometimes with a second, faster one beside it. A
// decorative loop: its own clock rests with DecorativeMotion, and its random
// draws come from a generator of its own (the game's sequence stays put).
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"
#include "presentation/ObjectPool.h"

namespace gemglide {

class Node;

class MeteorGroup : public ComponentOf<MeteorGroup> {
 public:
  MeteorGroup() = default;
  MeteorGroup(const MeteorGroup& other) : ComponentOf<MeteorGroup>(other), meteorPrefab(other.meteorPrefab) {}
  MeteorGroup& operator=(const MeteorGroup&) = delete;

  // The meteor (a child of the group, used as one of the two copies).
  std::shared_ptr<Node> meteorPrefab;

  void Start() override;
  void Animate(float deltaTime, float unscaledDeltaTime) override;

  struct Flight {
    std::shared_ptr<Node> node;
    Vec2 from, by;
    float duration = 1.0f, time = 0.0f;
    bool leads = true;  // the one whose arrival starts the next
  };
  const std::vector<Flight>& Flights() const { return _flights; }
  void Seed(unsigned seed) { _rng.seed(seed); }

 private:
  void Spawn();
  int Draw(int min, int max) { return std::uniform_int_distribution<int>(min, max)(_rng); }

  ObjectPool _meteorPool;
  int _sx = 0, _sy = 0, _ex = 0, _ey = 0;
  std::vector<Flight> _flights;
  std::minstd_rand _rng{0x3e7e0u};
};

}  // namespace gemglide
