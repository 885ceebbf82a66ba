// The purposes the play screen asks the advert layer to show an advert for,
// numbered as the advert layer numbers them; the result of a rewarded video
// comes back as a call into the screen chosen by its purpose.
#pragma once

namespace gemglide {

enum class RewardVideoPlayType {
  SecondChance = 1,
  B421 = 2,
  B43221 = 3,
  B43221And1Hang = 4,
  Prop1 = 5,
  Prop2 = 6,
  Prop3 = 7,
  Prop4 = 8,
  SpecialGold = 9,
};

enum class InterstitialPlayType {
  Default = 1,  // before the game-over board
  SpecialGold = 2,
  Restart = 3,
};

// The purpose's name, as the trace writes it ("" for an unknown number).
const char* PurposeName(RewardVideoPlayType type);
const char* PurposeName(InterstitialPlayType type);

}  // namespace gemglide
