// The platform's events as plain values, the only thing the layers above see
// of SDL's event queue.
//
// Screen points are pixels of the drawable area, measured from the
// bottom-left corner with y up (the convention of the touch code and of the
// safe area). Touch-screen fingers get small ids from 1 in the order they
// first touch, so ids stay stable while a finger is down (id 0 is left for
// the mouse, which the touch library treats as a finger of its own). The
// mouse arrives as its own events: buttons (0 left, 1 right, 2 middle, then
// the extra buttons) and motion. The keys the game answers arrive as Key
// events when pressed; a key held down repeats only the keys that move the
// keyboard focus or a block (the arrows and Tab).
#pragma once

#include <vector>

#include "engine/Math2D.h"

namespace gemglide {

enum class TouchPhase { Down, Move, Up };

struct TouchEvent {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Down;
  Vec2 position;  // screen pixels, y up
};

struct MouseEvent {
  int button = 0;        // for button events
  bool pressed = false;  // for button events
  bool motion = false;   // true: the mouse moved (button and pressed unused)
  Vec2 position;         // screen pixels, y up
};

// The keys the game answers: Escape, the phone's Back and Pause (or P) open
// and close the settings; the arrows, Tab, Enter and Space play and press
// buttons from the keyboard.
enum class Key { Escape, Back, Pause, Left, Right, Up, Down, Tab, Enter, Space };

struct KeyEvent {
  Key key = Key::Escape;
  bool shift = false;  // a Shift key was held (Shift+Tab goes backwards)
};

enum class PlatformEventKind {
  Quit,        // window closed, or the system asks the app to end
  Background,  // window minimised, or the app goes to the background
  Foreground,  // window restored, or the app returns to the foreground
  Touch,
  Mouse,
  Key,
  Resized,
  Exposed,  // the window's picture was lost (it was uncovered): draw it again
};

struct PlatformEvent {
  PlatformEventKind kind = PlatformEventKind::Quit;
  // Initialised here, so that an event written with only the fields of its
  // kind leaves the others at their defaults.
  TouchEvent touch{};  // for Touch
  MouseEvent mouse{};  // for Mouse
  KeyEvent key{};      // for Key
};

using PlatformEvents = std::vector<PlatformEvent>;

}  // namespace gemglide
