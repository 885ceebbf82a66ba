// BgGroupEff: the play screen's background, which changes with the level —
// a night sky and a moon, each from its own list, both cycling.
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"

namespace gemglide {

class Image;
class Sprite;

class BgGroupEff : public ComponentOf<BgGroupEff> {
 public:
  Image* bg = nullptr;
  Image* moon = nullptr;
  std::vector<std::shared_ptr<Sprite>> bgSprites;
  std::vector<std::shared_ptr<Sprite>> moonSprites;

  // The background and the moon for a level (0 = the first level's).
  void UpdateEffByLevel(int level);
};

}  // namespace gemglide
