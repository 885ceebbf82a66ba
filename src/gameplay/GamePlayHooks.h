// The play screen's connections to the layers above and beside it (adverts,
// sound), set once by the program and read by the screen.
#pragma once

#include <functional>
#include <string>

namespace gemglide {

std::function<bool()>& RewardAdQuery();
std::function<void(const std::string&)>& SoundPlayer();

}  // namespace gemglide
