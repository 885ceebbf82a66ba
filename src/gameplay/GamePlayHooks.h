// The play screen's connections to the layers above and beside it (adverts,
// sound), set once by the program and read by the screen.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gameplay/AdPurposes.h"

namespace gemglide {

// The play screen's log tag.
inline constexpr const char* kGamePlayTag = "GamePlayDialog-------";

std::function<bool()>& RewardAdQuery();
std::function<void(const std::string&)>& SoundPlayer();
// Starts the rewarded advert for a purpose; its result comes back later as
// a call into the screen (SecondChanceResult for the second chance).
std::function<void(RewardVideoPlayType)>& RewardAdPlayer();
// Whether an interstitial is ready, and starting one; its end comes back as
// ShowGameOverDialog(false) for the one before the game-over board.
std::function<bool()>& InterstitialAdQuery();
std::function<void(InterstitialPlayType)>& InterstitialAdPlayer();
// Whether an advert covers the screen now (none: never).
std::function<bool()>& AdvertOnScreenQuery();

}  // namespace gemglide
