// SettingsSwitches: the music, sound and vibration switches as the menu and
// the settings dialog both offer them — flipping one by its button's name
// (with its analytics event), and showing, of each switch's two buttons,
// the one for its state ("open" while it is off, "close" while it is on;
// neither for vibration while its controls are hidden).
#pragma once

#include <string>

namespace gemglide {

class Node;

struct SwitchButtons {
  Node* musicOpen = nullptr;
  Node* musicClose = nullptr;
  Node* soundOpen = nullptr;
  Node* soundClose = nullptr;
  Node* vibrateOpen = nullptr;
  Node* vibrateClose = nullptr;

  void Refresh() const;
};

// "music_open", "music_close", "sound_open", "sound_close", "vibrate_open"
// or "vibrate_close": flips that switch and sends "click_music" or
// "click_sound" with "status" 0 (on) or 1 (off). False for other buttons.
bool FlipSetting(const std::string& btnType);

}  // namespace gemglide
