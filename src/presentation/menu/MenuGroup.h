// MenuGroup: the settings button of the top bar and, in the looks other than
// "3", the slide-out menu behind it — privacy page, music, sound, vibration
// and restart along the bar, and the game modes in a second row under the
// restart button. In look "3" the button opens the settings dialog instead.
//
// The buttons wait, hidden, behind the settings button while the menu is
// closed; opening fades the menu's panel in, slides them out along the bar
// and the score panel off the screen, and closing brings everything back. An
// animation running makes open and close requests wait for nothing: they are
// ignored, so a double press opens the menu once. Each switch shows the
// button for the state it is in ("Music on" while music plays); pressing it
// flips the switch. The play screen closes the menu when the player applies
// a move or restarts, and lends the menu its restart and its settings
// dialog; the app lends the privacy page and the platform's switch flag
// (AppServices). Buttons are pressed by their names, by a tap or
// click or a script ("setting_open", "music_close", "restart", ...).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class Node;

class MenuGroup : public ComponentOf<MenuGroup>, public PressableDialog {
 public:
  static constexpr float OpenFadeTime = 0.15f;
  static constexpr float OpenSlideTime = 0.3f;
  static constexpr float CloseSlideTime = 0.2f;
  static constexpr float CloseFadeTime = 0.21f;
  static constexpr float ScorePanelSlideTime = 0.2f;
  static constexpr float ScorePanelAwayScreens = 1.5f;

  // The settings button and the menu, built in code (a "menuGroup" node for
  // the top bar).
  static std::shared_ptr<Node> MakeMenu();

  // Layout references (found again by name when the menu starts).
  Node* btnSettingOpen = nullptr;
  Node* btnSettingClose = nullptr;
  Node* btnMusicGroup = nullptr;
  Node* btnMusicOpen = nullptr;
  Node* btnMusicClose = nullptr;
  Node* btnSoundGroup = nullptr;
  Node* btnSoundOpen = nullptr;
  Node* btnSoundClose = nullptr;
  Node* btnVibrateGroup = nullptr;
  Node* btnVibrateOpen = nullptr;
  Node* btnVibrateClose = nullptr;
  Node* btnRestart = nullptr;
  Node* btnPrivacy = nullptr;
  Node* btnModes = nullptr;
  Node* groupMenu = nullptr;
  Node* groupScore = nullptr;  // the score panel beside it, set by the screen

  // What the play screen lends the menu.
  std::function<void()> restartGame;         // a restart from the menu
  std::function<void()> showSettingsDialog;  // look "3"
  std::function<void()> showModesDialog;     // the other looks

  void Start() override;
  void OnBtnClk(const std::string& btnType);
  bool Press(const std::string& name) override;
  void ShowMenuGroup();
  void HideMenuGroup();
  // Closes the menu when it is open (not in look "3").
  void AutoCloseMenuGroup();
  void ResetBtnStatus();

  bool IsOpen() const { return _isOpen; }
  bool IsAnimating() const { return _isAnimating; }
  // Where the slide-out buttons stop, by name, for the current setting.
  float TargetX(const Node* button) const;

 private:
  void FindParts();
  bool VibrationShown() const;
  // The buttons that slide out, those of the vibration switch only with it.
  std::vector<Node*> SlidingButtons() const;
  void PlayButtonSound();

  bool _isOpen = false;
  bool _isAnimating = false;
  float _originalX = 0.0f;
  float _moveOffsetX = 0.0f;
  float _originalXGroupScore = 0.0f;
};

}  // namespace gemglide
