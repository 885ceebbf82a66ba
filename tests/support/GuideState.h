// Puts the player's guided-game progress at a given step, through the store
// as a real launch would read it.
#pragma once

#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/PlayerRecords.h"

namespace gemglide::test {

inline void SetGuideState(int step, bool ended) {
  GuideData guide;
  guide.step = step;
  guide.end = ended;
  ManagerLocalData::SetTableData("GUIDE", guide);
  Player::ResetState();
  Player::InitData();
}

}  // namespace gemglide::test
