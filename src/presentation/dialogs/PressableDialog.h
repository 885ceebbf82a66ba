// PressableDialog: a dialog whose buttons can be pressed by name, as a
// scripted game presses them ("press again").
#pragma once

#include <string>

namespace gemglide {

class PressableDialog {
 public:
  virtual ~PressableDialog() = default;
  // Presses the button; false when the dialog has no such button or it is
  // not showing yet.
  virtual bool Press(const std::string& name) = 0;
};

}  // namespace gemglide
