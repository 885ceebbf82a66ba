// DesktopControls: what a desktop player expects of the window around the
// board.
//
// Escape (also the phone's Back, and P for pause) opens the settings — the
// settings dialog in look "3", the menu in the others — and closes them
// again; a rating prompt on screen is dismissed first. It never quits:
// closing the window does, and the settings dialog has a Quit button on
// desktops. While a mouse button is held the window captures the mouse, and
// the pointer, wherever it goes, is kept on the window's edge, so a drag
// that leaves the window follows the pointer until the button is released
// instead of ending there.
#pragma once

#include <cstdint>

#include "engine/PlatformEvents.h"

namespace gemglide {

class GamePlayDialog;

class DesktopControls {
 public:
  // The play screen whose menu the keys open, wired when it is built; none
  // once it has gone.
  static void SetScreen(GamePlayDialog* screen);
  // Answers a key of the frame.
  static void AnswerKey(const KeyEvent& key);

  // Follows the mouse; returns the position the touch library is to see.
  Vec2 FollowMouse(const MouseEvent& event, int screenWidth, int screenHeight);
  bool ButtonHeld() const { return _held != 0; }

 private:
  std::uint32_t _held = 0;  // buttons down now
};

}  // namespace gemglide
