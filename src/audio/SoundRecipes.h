// SoundRecipes: how each sound of the game is made, by its asset key.
//
// Every key the game plays has a recipe: the clear sounds rise in pitch from
// "clear_1" to "clear_6", clicks are short, fanfares bright, the game-over
// phrase falls, and "bg" is a gentle looping tune that joins without a seam.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audio/AudioClip.h"

namespace gemglide {

class SoundRecipes {
 public:
  // Every sound key, "bg" first.
  static const std::vector<std::string>& Names();
  static bool Has(const std::string& key);
  // The synthesised clip, or nullopt for a key without a recipe.
  static std::optional<AudioClip> Make(const std::string& key);
  // Sound keys that loop.
  static bool Loops(const std::string& key);
};

}  // namespace gemglide
