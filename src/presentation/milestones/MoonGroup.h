// MoonGroup: the moon of the play screen's sky, turning slowly forever —
// one turn in 40 s in the richest look ("3"), in 240 s in the others. A
// decorative loop: it rests with DecorativeMotion.
#pragma once

#include "engine/Component.h"

namespace gemglide {

class Node;

class MoonGroup : public ComponentOf<MoonGroup> {
 public:
  Node* moon = nullptr;
  static constexpr float TurnTimeRich = 40.0f;
  static constexpr float TurnTime = 240.0f;

  void Animate(float deltaTime, float unscaledDeltaTime) override;
};

}  // namespace gemglide
