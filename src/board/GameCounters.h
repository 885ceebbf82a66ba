// The current game's counters as the row rules see them: the record that
// Constant holds, made on first use so that a rule never meets a game
// without counters.
#pragma once

#include <memory>

#include "data/Constant.h"
#include "profile/GameStatus.h"

namespace gemglide {

inline GameStatus& CurrentGameStatus() {
  if (!Constant::GameStatusData) Constant::GameStatusData = std::make_shared<GameStatus>();
  return *Constant::GameStatusData;
}

}  // namespace gemglide
