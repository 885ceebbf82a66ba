// Adaptation: moves the top bar clear of the screen's unsafe area (a notch or
// a status bar) when the game scene starts.
#pragma once

#include "engine/Component.h"

namespace gemglide {

class Node;

class Adaptation : public ComponentOf<Adaptation> {
 public:
  Node* topUI = nullptr;  // set in the scene

  void Start() override;
  static constexpr const char* Tag = "Adaptation-------";
};

}  // namespace gemglide
