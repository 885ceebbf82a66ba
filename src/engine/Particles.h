// ParticleBurst: a simple burst of sprites flying out from the node — the
// clear, ice and hit effects.
//
// Each Play() emits `count` particles that fly out at a random angle and
// speed, fall with gravity, shrink and fade over their lifetime, tinted with
// one of the burst's colours. The burst draws its own random numbers from a
// private generator so that effects never shift the game's random sequence
// (a seed and a list of moves must replay the same game).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace gemglide {

class Sprite;

struct ParticleSettings {
  int count = 12;
  float lifetimeMin = 0.4f, lifetimeMax = 0.8f;
  float speedMin = 200.0f, speedMax = 500.0f;   // units per second
  float angleMin = 0.0f, angleMax = 360.0f;     // degrees, 0 = right, 90 = up
  Vec2 gravity{0.0f, -900.0f};
  float sizeStart = 40.0f, sizeEnd = 8.0f;
  std::vector<Color> colors{Color{}};
  bool unscaledTime = false;
};

class ParticleBurst : public ComponentOf<ParticleBurst> {
 public:
  ParticleBurst() = default;
  ParticleBurst(std::shared_ptr<Sprite> s, ParticleSettings p) : sprite(std::move(s)), settings(std::move(p)) {}

  std::shared_ptr<Sprite> sprite;
  ParticleSettings settings;
  // Parks the node (inactive) once its last particle has died, so that the
  // frame's passes skip it until it is played again.
  bool parkWhenDone = false;
  // A paused burst holds its particles where they are.
  bool paused = false;

  void Play() { Emit(settings.count); }
  void Emit(int count);
  // Tints every following particle with this colour only.
  void SetColor(Color c) { settings.colors = {c}; }
  int AliveCount() const { return static_cast<int>(_particles.size()); }
  void Clear() { _particles.clear(); }
  void Seed(std::uint32_t seed) { _rng.seed(seed); }

  void Animate(float deltaTime, float unscaledDeltaTime) override;
  void Draw(Renderer& renderer, const Affine& world, float alpha) override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0.0f, lifetime = 1.0f;
    Color color;
  };
  float Draw01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(_rng); }

  std::vector<Particle> _particles;
  std::minstd_rand _rng{0x5eedu};
};

}  // namespace gemglide
