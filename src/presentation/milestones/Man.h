// Man: the mascot in the top bar — an idle cycle of short animations and
// the reactions the game asks for (sleepy when the hint shows, excited after
// a big combo, downcast at game over, cheering at a new best).
//
// The idle cycle draws its animation from a generator of its own so the
// mascot never shifts the game's random sequence, and its skeleton rests
// with the other decorative loops (DecorativeMotion); the excited reaction
// is never cut short.
#pragma once

#include <random>
#include <string>

#include "engine/Component.h"

namespace gemglide {

class SkeletonAnimation;

class Man : public ComponentOf<Man> {
 public:
  // The idle start that plays the long idle animation (the tenth).
  static constexpr int LongIdleAt = 10;

  // Listens to the skeleton and starts the idle cycle.
  void StartShow();
  void ShowAnimByName(const std::string& name);
  void ShowKun() { ShowAnimByName("kun"); }
  void ShowNewBest() { ShowAnimByName("newbest"); }
  void ShowJuSang() { ShowAnimByName("jusang"); }
  // Plays "xinfen1"; nothing interrupts it until it completes.
  void ShowXingFen();

  int DaijiCount() const { return _daijiCount; }
  bool IsDoing() const { return _isDoing; }
  void Seed(unsigned seed) { _rng.seed(seed); }

 private:
  SkeletonAnimation* Skeleton() const;
  void StartIdle();

  int _daijiCount = 0;
  bool _isDoing = false;
  std::minstd_rand _rng{0x3a11u};
};

}  // namespace gemglide
