// GuideEff: the hand pointer of the guided first game.
//
// It shows one scripted move: a light over the rows in play, the hand on
// the block to move sliding to the target column and back, and an outline
// where the block will land (lower when it will fall). The hand's loop runs
// on unscaled time so a changed time scale never stalls the lesson, and it
// belongs to one tween group so a new move replaces the old one cleanly.
#pragma once

#include "engine/Component.h"
#include "profile/Player.h"

namespace gemglide {

class GuideEff : public ComponentOf<GuideEff> {
 public:
  static constexpr const char* TweenGroup = "guideHand";

  // guideData = {from posIndex, to posIndex}: the block lying on `from` is
  // to be slid to the column of `to`.
  void UpdateGuidePos(const GuideStep& guideData);
};

}  // namespace gemglide
