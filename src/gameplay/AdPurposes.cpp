/*
 * Gives each advert purpose a fixed name, with one overload for each enum. The results are string
 * literals, so callers may keep the pointer and must not free it.
 */
#include "gameplay/AdPurposes.h"

namespace gemglide {

const char* PurposeName(RewardVideoPlayType type) {
  switch (type) {
    case RewardVideoPlayType::SecondChance: return "SecondChance";
    case RewardVideoPlayType::B421: return "B421";
    case RewardVideoPlayType::B43221: return "B43221";
    case RewardVideoPlayType::B43221And1Hang: return "B43221And1Hang";
    case RewardVideoPlayType::Prop1: return "Prop1";
    case RewardVideoPlayType::Prop2: return "Prop2";
    case RewardVideoPlayType::Prop3: return "Prop3";
    case RewardVideoPlayType::Prop4: return "Prop4";
    case RewardVideoPlayType::SpecialGold: return "SpecialGold";
  }
  // Reached for a number outside the enum, such as a cast 12; the result is empty, never null.
  return "";
}

const char* PurposeName(InterstitialPlayType type) {
  switch (type) {
    case InterstitialPlayType::Default: return "Default";
    case InterstitialPlayType::SpecialGold: return "SpecialGold";
    case InterstitialPlayType::Restart: return "Restart";
  }
  return "";
}

}  // namespace gemglide
