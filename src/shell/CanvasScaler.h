// CanvasScaler: the layout's reference resolution and how the canvas matches
// the screen (0 = by width, 1 = by height), as set in the game scene. Start-up
// reads and adjusts it when it adapts the drag scale to the screen.
#pragma once

#include "engine/Component.h"

namespace gemglide {

class CanvasScaler : public ComponentOf<CanvasScaler> {
 public:
  float referenceWidth = 1080.0f;
  float referenceHeight = 1920.0f;
  float matchWidthOrHeight = 0.0f;
};

}  // namespace gemglide
