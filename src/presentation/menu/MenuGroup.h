// MenuGroup: the slide-out menu of the play screen (privacy, music, sound,
// restart). The play screen closes it when the player applies a move or
// restarts, except in scene version "3", whose settings live in a dialog.
//
// This holds the menu's open state and the closing rule; the panel's
// buttons and their slide animations belong to the menu itself.
#pragma once

#include "engine/Component.h"

namespace gemglide {

class MenuGroup : public ComponentOf<MenuGroup> {
 public:
  void ShowMenuGroup() { _isOpen = true; }
  void HideMenuGroup() { _isOpen = false; }
  // Closes the menu when it is open (not in scene version "3").
  void AutoCloseMenuGroup();
  bool IsOpen() const { return _isOpen; }

 private:
  bool _isOpen = false;
};

}  // namespace gemglide
