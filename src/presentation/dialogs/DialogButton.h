// DialogButton: names the button of a dialog that a tap of the finger or a
// click of the mouse presses, exactly as a scripted "press NAME" does.
//
// The button node carries a touch target; the play screen's input model
// hands a tap that began on it to Press, which finds the nearest dialog above
// the button and presses the button's name there. The dialog decides whether
// the button is pressable now (for instance "again" only once it shows).
#pragma once

#include <string>

#include "engine/Component.h"

namespace gemglide {

class DialogButton : public ComponentOf<DialogButton> {
 public:
  DialogButton() = default;
  explicit DialogButton(std::string pressName) : _pressName(std::move(pressName)) {}

  const std::string& PressName() const { return _pressName; }
  // Presses the button on its dialog; false when no dialog took it.
  bool Press() const;

 private:
  std::string _pressName;
};

}  // namespace gemglide
