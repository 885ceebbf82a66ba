// What a screenshot of the game shows, counted from its pixels: the tests
// of the real program check the picture by colour families rather than by
// exact pixels, so that fonts, scaling and anti-aliasing do not matter.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace gemglide::testing {

struct Colors {
  int width = 0, height = 0;
  std::array<int, 3> leftEdge{}, centre{};  // pixels at the middle of the left edge and the middle
  int distinct = 0;
  int gold = 0;       // title text of the loader
  int goldFoot = 0;   // of those, in the bottom tenth (the save notice's headline)
  int blueFrame = 0;  // the board's frame
  int saturated = 0;  // strongly coloured pixels, as the blocks are
};

// nullopt when the file cannot be read as an image. Distinct colours are
// counted on a coarse grid so that anti-aliasing does not dominate.
std::optional<Colors> Analyse(const std::string& png);

}  // namespace gemglide::testing
