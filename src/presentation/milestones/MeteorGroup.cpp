/*
 * Flies pooled meteors along straight lines, starting inside the group's rectangle. Start launches
 * the first, and from then on Animate moves them, returns finished ones to the pool and spawns
 * again when a leading one arrives. Without a prefab the chain never begins.
 */
#include "presentation/milestones/MeteorGroup.h"

#include "data/Constant.h"
#include "engine/Node.h"
#include "engine/Viewport.h"
#include "engine/DecorativeMotion.h"

namespace gemglide {

namespace {

constexpr int kScaleMin = 75, kScaleMax = 100;
constexpr int kSecondsMin = 35, kSecondsMax = 50;
constexpr int kSecondDraw = 10, kSecondAbove = 7;
constexpr int kSecondScaleMin = 50, kSecondScaleMax = 100;
constexpr int kSecondSecondsMin = 20, kSecondSecondsMax = 30;
// Drawn scales are percentages, doubled.
constexpr float kScaleOf = 2.0f / 100.0f;

float ScreenWidth() { return Constant::ScreenWidth > 0.0f ? Constant::ScreenWidth : Viewport::CanvasWidth; }

}  // namespace

void MeteorGroup::Start() {
  Node& group = GetNode();
  const int w = static_cast<int>(group.size.x), h = static_cast<int>(group.size.y);
  _sx = -w / 2;
  _ex = w / 2;
  _sy = -h / 2;
  _ey = h / 2;
  if (!meteorPrefab) return;
  // One copy plus the prefab itself serve both flights. A second meteor takes at most 30 s and a
  // leader at least 35, so both are back before the next spawn.
  _meteorPool.CreateObject(meteorPrefab, 1);
  _meteorPool.Put(meteorPrefab);
  Spawn();
}

void MeteorGroup::Spawn() {
  const float reach = 2.0f * ScreenWidth();
  const Vec2 by{reach, -reach};
  const Vec2 from{static_cast<float>(Draw(_sx, _ex)), static_cast<float>(Draw(_sy, _ey))};
  const auto launch = [&](int scaleMin, int scaleMax, int secondsMin, int secondsMax, bool leads) {
    std::shared_ptr<Node> meteor = _meteorPool.Get();
    if (!meteor) return;
    GetNode().AddChild(meteor);
    // A draw of 75 gives scale 1.5, and 100 gives 2.0.
    const float s = static_cast<float>(Draw(scaleMin, scaleMax)) * kScaleOf;
    meteor->scale = {s, s};
    meteor->position = from;
    _flights.push_back({meteor, from, by, static_cast<float>(Draw(secondsMin, secondsMax)), 0.0f, leads});
  };
  launch(kScaleMin, kScaleMax, kSecondsMin, kSecondsMax, true);
  // Both ends of the draw count, so 8, 9 and 10 pass: 3 chances in 11.
  if (Draw(0, kSecondDraw) > kSecondAbove) launch(kSecondScaleMin, kSecondScaleMax, kSecondSecondsMin, kSecondSecondsMax, false);
}

void MeteorGroup::Animate(float deltaTime, float) {
  const float step = DecorativeMotion::Step(deltaTime);
  if (step <= 0.0f || _flights.empty()) return;
  bool spawn = false;
  for (auto it = _flights.begin(); it != _flights.end();) {
    it->time += step;
    // Capped at 1 so that a long frame ends exactly at the target.
    const float t = it->time >= it->duration ? 1.0f : it->time / it->duration;
    it->node->position = it->from + it->by * t;
    if (t < 1.0f) {
      ++it;
      continue;
    }
    _meteorPool.Put(it->node);
    spawn |= it->leads;
    it = _flights.erase(it);
  }
  // Waits until the loop is over, because Spawn appends to _flights and could invalidate the
  // iterator.
  if (spawn) Spawn();
}

}  // namespace gemglide
