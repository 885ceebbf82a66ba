// VibrationSetting: the player's vibration switch ("VIBRATE_SWITCH": "on",
// "off", or "dontShow", which hides the vibration controls) and the rule the
// menu and the settings dialog apply when they start: the platform's switch
// flag ("identifier|flag") with the flag "off" hides the controls; any other
// flag brings hidden controls back as "on"; an absent setting becomes "on".
#pragma once

#include <string>

namespace gemglide {

class VibrationSetting {
 public:
  static constexpr const char* On = "on";
  static constexpr const char* Off = "off";
  static constexpr const char* DontShow = "dontShow";

  // Applies the rule for the platform's flag and returns the setting.
  static std::string Apply(const std::string& platformSwitchFlag);
  // "" when there is none.
  static std::string Get();
  static void Set(const std::string& value);
};

}  // namespace gemglide
