/*
 * Passes a press from a button node up to the dialog that holds it.
 */
#include "presentation/dialogs/DialogButton.h"

#include "engine/Node.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

bool DialogButton::Press() const {
  if (!GetNode().ActiveInHierarchy()) return false;
  // The first PressableDialog ends the walk whatever it answers, so an outer dialog never gets a
  // press that an inner one refused.
  for (Node* n = GetNode().Parent(); n; n = n->Parent()) {
    for (const auto& component : n->Components()) {
      if (auto* dialog = dynamic_cast<PressableDialog*>(component.get())) return dialog->Press(_pressName);
    }
  }
  return false;
}

}  // namespace gemglide
