// SlicedImage: a sprite drawn in nine pieces — corners kept at their size,
// edges stretched — so a frame around the whole board costs only its border.
//
// The danger frame is a glow around the board; drawn as one stretched image
// its transparent middle would still be blended pixel by pixel, which is most
// of the board. Here the middle is left out unless asked for.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace gemglide {

class SlicedImage : public ComponentOf<SlicedImage> {
 public:
  SlicedImage() = default;
  SlicedImage(std::shared_ptr<Sprite> s, float borderUnits, float borderFraction)
      : sprite(std::move(s)), border(borderUnits), spriteBorder(borderFraction) {}

  std::shared_ptr<Sprite> sprite;
  Color color;
  // The corners' size in the node's units, and the share of the sprite's
  // width and height each corner takes (0 to 0.5).
  float border = 32.0f;
  float spriteBorder = 0.5f;
  bool fillCentre = false;

  void Draw(Renderer& renderer, const Affine& world, float alpha) override;
};

}  // namespace gemglide
