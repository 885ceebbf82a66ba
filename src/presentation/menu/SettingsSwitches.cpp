/*
 * Flips the music, sound and vibration settings by button name, and sets the visible button of
 * each pair from the stored values. FlipSetting touches no button itself, so the change shows once
 * Refresh runs. Null nodes are passed over, so a layout may leave buttons out.
 */
#include "presentation/menu/SettingsSwitches.h"

#include "engine/Node.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/menu/VibrationSetting.h"
#include "profile/Statistics.h"

namespace gemglide {

namespace {

void Show(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

void Report(const char* event, bool on) { Statistics::Send(event, {{"status", on ? 0 : 1}}); }

}  // namespace

void SwitchButtons::Refresh() const {
  const bool music = ManagerAudio::GetMusicEnabled();
  const bool sound = ManagerAudio::GetSoundEnabled();
  const std::string vibrate = VibrationSetting::Get();
  Show(musicOpen, !music);
  Show(musicClose, music);
  Show(soundOpen, !sound);
  Show(soundClose, sound);
  // Both tests fail for "dontShow" and for an absent setting, which hides the two vibration
  // buttons together.
  Show(vibrateOpen, vibrate == VibrationSetting::Off);
  Show(vibrateClose, vibrate == VibrationSetting::On);
}

bool FlipSetting(const std::string& btnType) {
  if (btnType == "music_open") {
    ManagerAudio::SetMusicOn();
    Report("click_music", true);
  } else if (btnType == "music_close") {
    ManagerAudio::SetMusicOff();
    Report("click_music", false);
  } else if (btnType == "sound_open") {
    ManagerAudio::SetSoundOn();
    Report("click_sound", true);
  } else if (btnType == "sound_close") {
    ManagerAudio::SetSoundOff();
    Report("click_sound", false);
  } else if (btnType == "vibrate_open" || btnType == "vibrate_close") {
    // Stores the named state instead of toggling, so a repeated "vibrate_open" stays on.
    VibrationSetting::Set(btnType == "vibrate_open" ? VibrationSetting::On : VibrationSetting::Off);
  } else {
    return false;
  }
  return true;
}

}  // namespace gemglide
