/*
 * Spawns, moves and draws short-lived quads. Emit gives each particle its velocity, lifetime and
 * colour, Animate advances and removes them, and Draw works out size and opacity from age over
 * lifetime. Positions stay in the node's own space until Draw passes the world transform along.
 */
#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/FrameRequests.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace gemglide {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

void ParticleBurst::Emit(int count) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    const float angle = (settings.angleMin + (settings.angleMax - settings.angleMin) * Draw01()) * kDegToRad;
    const float speed = settings.speedMin + (settings.speedMax - settings.speedMin) * Draw01();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor of 0.01 keeps Draw's division by lifetime away from zero.
    p.lifetime = std::max(0.01f, settings.lifetimeMin + (settings.lifetimeMax - settings.lifetimeMin) * Draw01());
    if (!settings.colors.empty()) {
      const auto pick = static_cast<std::size_t>(Draw01() * settings.colors.size());
      // With three colours a draw of 0.5 gives index 1; the min catches a draw that rounds up to
      // 1.0.
      p.color = settings.colors[std::min(pick, settings.colors.size() - 1)];
    }
    _particles.push_back(p);
  }
}

void ParticleBurst::Animate(float deltaTime, float unscaledDeltaTime) {
  if (paused) return;
  const float dt = settings.unscaledTime ? unscaledDeltaTime : deltaTime;
  for (Particle& p : _particles) {
    p.age += dt;
    // Velocity changes first, so from rest with gravity -900 and a step of 0.1, y moves by -9.
    p.velocity = p.velocity + settings.gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   _particles.end());
  if (!_particles.empty()) FrameRequests::Next();
  // Also parks a burst that has emitted nothing yet.
  if (parkWhenDone && _particles.empty()) GetNode().SetActive(false);
}

void ParticleBurst::Draw(Renderer& renderer, const Affine& world, float alpha) {
  for (const Particle& p : _particles) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const float half = (settings.sizeStart + (settings.sizeEnd - settings.sizeStart) * t) / 2.0f;
    Color c = p.color;
    c.a *= alpha * (1.0f - t);
    renderer.DrawQuad(sprite.get(), world,
                      Quad{p.position.x - half, p.position.y - half, p.position.x + half, p.position.y + half, 0, 1, 1, 0}, c);
  }
}

}  // namespace gemglide
