// ConsentDialog: asks, in a few plain lines, whether the game may show its
// adverts. "allow" and "deny" answer (the answer is kept), "privacy" opens
// the privacy page. Drawn like the game's other dialogs and opened by name
// through ManagerDialog; a tap, a click or a scripted "press NAME" presses
// its buttons.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class Node;

class ConsentDialog : public ComponentOf<ConsentDialog>, public PressableDialog {
 public:
  static std::shared_ptr<Node> MakeTemplate();
  bool Press(const std::string& name) override;
};

}  // namespace gemglide
