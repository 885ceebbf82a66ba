// SpecialEffGoldCountDown: the number that counts down on a gold block that
// the player has not earned yet — from the set count to 0, one number a
// second, each pulsing in; at 0 the count-down goes and reports its end,
// and the play screen turns the gold block ordinary.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/Component.h"

namespace gemglide {

class Sprite;

class SpecialEffGoldCountDown : public ComponentOf<SpecialEffGoldCountDown> {
 public:
  // Pixel size the digit pictures are drawn at, and where the ones stand
  // when there are two digits.
  static constexpr int DigitPixels = 56;
  static constexpr float OnesX = 18.0f;

  std::array<std::shared_ptr<Sprite>, 10> numSpriteFrames{};
  // Runs once when the count reaches its end, after the count-down is gone.
  std::function<void()> onEnd;

  // Shows the set count (Constant::SpecialGoldCountDownNum) and starts
  // ticking once the new row has risen.
  void StartCountDown();
  int RemainingTime() const { return _remainingTime; }
  // The number shown now ("" before the start).
  int ShownNumber() const { return _shown; }

 private:
  void ShowNum();
  void Tick();

  int _remainingTime = 0;
  int _shown = -1;
};

}  // namespace gemglide
