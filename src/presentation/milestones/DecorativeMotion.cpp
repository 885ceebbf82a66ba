/*
 * Sets the skeleton's time scale on every update, 0 while paused and otherwise 1, replacing any
 * other speed.
 */
#include "presentation/milestones/DecorativeMotion.h"

#include "engine/Node.h"
#include "engine/Skeleton.h"

namespace gemglide {

void DecorativeSkeleton::Update(float) {
  if (auto* skeleton = GetNode().GetComponent<SkeletonAnimation>()) skeleton->timeScale = DecorativeMotion::IsPaused() ? 0.0f : 1.0f;
}

}  // namespace gemglide
