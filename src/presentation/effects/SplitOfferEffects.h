// The split offers' looks: the badge that offers to split a long block for
// a video (B421Eff, its button), and what EffectController draws while a
// split reward is applied — the dimmer over the screen, the highlight over
// each split block and the shake of the effect layer.
//
// The badge sits on the offered block and nudges sideways to catch the eye.
// Pressing it is refused while a block is dragged or the board takes no
// moves; otherwise it hands the press to whoever accepts the offer (the play
// screen, which locks the board and plays the advert). The badge knows
// nothing of adverts: it only says that it was pressed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class Node;

class B421Eff : public ComponentOf<B421Eff>, public PressableDialog {
 public:
  // The badge's node name, which the play screen looks for on an item.
  static constexpr const char* kNodeName = "B421(Clone)";
  // The name of its button, and what a script presses it by.
  static constexpr const char* kAdButton = "ad";

  // Who accepts the offer when the badge is pressed; nullptr: nobody.
  static void SetAcceptHandler(std::function<void()> accept);

  // The badge: a pill with a play mark and "SPLIT", and its button.
  static std::shared_ptr<Node> MakeBadge();

  // "ad": accepted when no block is being dragged and the board takes
  // moves; any other name, or the press at another time, is ignored.
  void OnBtnClk(const std::string& btnType);
  // True when the press was taken.
  bool Press(const std::string& name) override;
};

}  // namespace gemglide
