// SettingsDialog: the settings of look "3" — music, sound and vibration
// switches, restart, the game modes, the privacy page and, on desktops,
// quitting — opened by the top bar's settings button (or Escape) between
// turns.
//
// Each switch shows the button for its state ("On" while music plays);
// pressing it flips the switch, as in the menu of the other looks. The
// vibration row shows only where the platform lets vibration be set; without
// it the rows below move up and the panel is shorter. While the dialog is
// open the top bar's light is off.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Node;

class SettingsDialog : public ComponentOf<SettingsDialog>, public PressableDialog {
 public:
  static constexpr const char* kName = "SettingsDialog";
  static constexpr const char* kTag = "SettingsDialog-------";
  static std::shared_ptr<Node> MakeTemplate();
  // The play screen the dialog restarts.
  static void SetScreen(GamePlayDialog* screen);

  // Layout references (its own parts once it has started).
  Node* btnMusicOpen = nullptr;
  Node* btnMusicClose = nullptr;
  Node* btnSoundOpen = nullptr;
  Node* btnSoundClose = nullptr;
  Node* btnVibrateOpen = nullptr;
  Node* btnVibrateClose = nullptr;
  Node* vibratorLine = nullptr;
  Node* btnReplay = nullptr;
  Node* btnModes = nullptr;
  Node* btnPrivacy = nullptr;
  Node* btnQuit = nullptr;
  Node* bG = nullptr;

  void Start() override;
  void OnDestroy() override;
  void OnBtnClk(const std::string& param);
  void ResetBtnStatus();
  bool Press(const std::string& name) override;
};

}  // namespace gemglide
