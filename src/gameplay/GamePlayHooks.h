// The play screen's connections to the layers above and beside it (adverts,
// sound), set once by the program and read by the screen.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace gemglide {

// The play screen's log tag.
inline constexpr const char* kGamePlayTag = "GamePlayDialog-------";

std::function<bool()>& RewardAdQuery();
std::function<void(const std::string&)>& SoundPlayer();
// Plays the rewarded advert and later hands over its result (true when it
// was watched to the end, none when it failed).
using RewardResult = std::function<void(std::optional<bool>)>;
std::function<void(RewardResult)>& RewardAdPlayer();

}  // namespace gemglide
