// Image: draws a sprite (or a plain colour) over its node's rectangle, tinted,
// optionally only partly filled — the look of blocks, frames, buttons and the
// loader's progress bar.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace gemglide {

enum class FillMethod { Horizontal, Vertical };

class Image : public ComponentOf<Image> {
 public:
  Image() = default;
  explicit Image(std::shared_ptr<Sprite> s, Color tint = {}) : sprite(std::move(s)), color(tint) {}

  std::shared_ptr<Sprite> sprite;
  Color color;
  // 0 to 1: the share of the rectangle drawn, from the left (or the bottom).
  float fillAmount = 1.0f;
  // The part of the sprite shown (0 to 1, v = 0 at the top row): the whole
  // sprite, or one region of an atlas.
  Vec2 uvMin{0.0f, 0.0f};
  Vec2 uvMax{1.0f, 1.0f};
  FillMethod fillMethod = FillMethod::Horizontal;
  bool raycastTarget = true;
  // False: nothing is drawn while there is no sprite (a picture still on its
  // way would show as a plain box); hit testing is unchanged.
  bool drawWithoutSprite = true;

  // Gives the node the sprite's pixel size.
  void SetNativeSize();

  void Draw(Renderer& renderer, const Affine& world, float alpha) override;
  bool IsRaycastTarget() const override { return raycastTarget; }
};

// Opacity group: multiplies the opacity of its node and everything under it,
// and can take the subtree out of hit testing.
class CanvasGroup : public ComponentOf<CanvasGroup> {
 public:
  float alpha = 1.0f;
  bool blocksRaycasts = true;

  float GroupAlpha() const override { return alpha; }
  bool BlocksRaycasts() const override { return blocksRaycasts; }
};

}  // namespace gemglide
