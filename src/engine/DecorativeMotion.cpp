#include "engine/DecorativeMotion.h"

#include "engine/FrameRequests.h"

namespace gemglide {

float DecorativeMotion::Step(float deltaTime) {
  if (_paused) return 0.0f;
  FrameRequests::Next();  // a playing loop moves every frame
  return deltaTime;
}

}  // namespace gemglide
