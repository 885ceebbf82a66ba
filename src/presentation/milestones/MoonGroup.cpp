#include "presentation/milestones/MoonGroup.h"

#include <cmath>

#include "data/Constant.h"
#include "engine/Node.h"
#include "engine/DecorativeMotion.h"

namespace gemglide {

namespace {
constexpr float kFullTurn = 360.0f;
}  // namespace

void MoonGroup::Animate(float deltaTime, float) {
  if (!moon) return;
  const float turnTime = Constant::SceneVersion == "3" ? TurnTimeRich : TurnTime;
  // Clockwise (negative about z), kept within one turn so it never drifts.
  moon->rotation = std::fmod(moon->rotation - kFullTurn * DecorativeMotion::Step(deltaTime) / turnTime, kFullTurn);
}

}  // namespace gemglide
