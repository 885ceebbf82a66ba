/*
 * Builds the top bar's menu and runs its opening, closing and button presses. Start measures the
 * resting places from the settings button, and the sliding methods work from those numbers, so it
 * must run before them. Opening spreads the buttons to the places given by TargetX, and closing
 * brings them back under the settings button. _isOpen and _isAnimating keep the two from
 * overlapping. In scene version "3" nothing slides, and the settings button asks for a dialog
 * instead.
 */
#include "presentation/menu/MenuGroup.h"

#include <algorithm>
#include <iterator>

#include "data/Constant.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "engine/Viewport.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/dialogs/AppServices.h"
#include "presentation/menu/SettingsSwitches.h"
#include "presentation/menu/VibrationSetting.h"
#include "profile/AFData.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"

namespace gemglide {

namespace {

constexpr const char* kButtonSound = "sound_ButtonDown";
constexpr const char* kSettingsDialog = "SettingsDialog";
constexpr int kRestartGameStatus = 2;
constexpr int kDebugScore = 100000;

// The layout in the top bar's units: the settings button at its right end,
// the menu's buttons spread over the bar when it is open.
constexpr float kSettingX = 450.0f;
constexpr float kBarY = 60.0f;
constexpr Vec2 kSettingSize{130.0f, 120.0f};
constexpr Vec2 kButtonSize{176.0f, 110.0f};
constexpr Vec2 kPanelSize{1070.0f, 150.0f};
// The game modes: a second row, under the restart button.
constexpr float kSecondRowY = kBarY - 130.0f;
constexpr int kButtonFont = 32;
constexpr int kLongTextFont = 28;  // "Preview off" in a button's width
constexpr int kSettingFont = 64;
// After privacy's place the bar holds music, sound, the vibration switch
// (where it is shown), the drag-preview switch, restart and the settings
// button.
constexpr float kStepsWithVibration = 6.0f;
// The number of gaps between privacy at the left end and the settings button at the right; without
// the vibration switch there is one gap fewer and the rest widen.
constexpr float kStepsWithoutVibration = 5.0f;

const Color kSettingColor = DialogLook::Action;
const Color kButtonColor = Color::FromBytes(46, 64, 150);
const Color kPanelColor = Color::FromBytes(18, 22, 56, 235);

// A holder for the two buttons of one switch. Both lie at its origin, so sliding the holder moves
// whichever is showing.
Node& Group(Node& parent, const std::string& name) {
  Node& group = parent.AddChild(name);
  group.position = {kSettingX, kBarY};
  group.size = kButtonSize;
  return group;
}

Node& Button(Node& parent, const std::string& name, const std::string& press, const std::string& text, Vec2 at,
             int fontSize = kButtonFont) {
  return DialogLook::AddButton(parent, name, press, at, kButtonSize, kButtonColor, text, fontSize);
}

void Show(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace

std::shared_ptr<Node> MenuGroup::MakeMenu() {
  std::shared_ptr<Node> root = Node::Create("menuGroup");
  root->size = kPanelSize;
  MenuGroup& menu = root->AddComponent<MenuGroup>();

  Node& panel = root->AddChild("groupMenu");
  panel.position = {0.0f, kBarY};
  panel.size = kPanelSize;
  panel.AddComponent<Image>(DialogLook::RoundedSprite(static_cast<int>(kPanelSize.x), static_cast<int>(kPanelSize.y), 40.0f),
                            kPanelColor);
  // Starts transparent and inactive, the closed state from which ShowMenuGroup fades it in.
  panel.AddComponent<CanvasGroup>().alpha = 0.0f;
  panel.SetActive(false);
  menu.groupMenu = &panel;

  const Vec2 bar{kSettingX, kBarY};
  menu.btnPrivacy = &Button(*root, "btnPrivacy", "privacy", "Privacy", bar);
  menu.btnMusicGroup = &Group(*root, "btnMusicGroup");
  menu.btnMusicOpen = &Button(*menu.btnMusicGroup, "btnMusicOpen", "music_open", "Music off", {});
  menu.btnMusicClose = &Button(*menu.btnMusicGroup, "btnMusicClose", "music_close", "Music on", {});
  menu.btnSoundGroup = &Group(*root, "btnSoundGroup");
  menu.btnSoundOpen = &Button(*menu.btnSoundGroup, "btnSoundOpen", "sound_open", "Sound off", {});
  menu.btnSoundClose = &Button(*menu.btnSoundGroup, "btnSoundClose", "sound_close", "Sound on", {});
  menu.btnVibrateGroup = &Group(*root, "btnVibrateGroup");
  menu.btnVibrateOpen = &Button(*menu.btnVibrateGroup, "btnVibrateOpen", "vibrate_open", "Vibrate off", {});
  menu.btnVibrateClose = &Button(*menu.btnVibrateGroup, "btnVibrateClose", "vibrate_close", "Vibrate on", {});
  menu.btnPreviewGroup = &Group(*root, "btnPreviewGroup");
  menu.btnPreviewOpen = &Button(*menu.btnPreviewGroup, "btnPreviewOpen", "preview_open", "Preview off", {}, kLongTextFont);
  menu.btnPreviewClose =
      &Button(*menu.btnPreviewGroup, "btnPreviewClose", "preview_close", "Preview on", {}, kLongTextFont);
  menu.btnRestart = &Button(*root, "btnRestart", "restart", "Restart", bar);
  // Shares restart's x all along but lies 130 units lower, so the two slide together without
  // covering each other.
  menu.btnModes = &Button(*root, "btnModes", "modes", "Modes", {kSettingX, kSecondRowY});
  // Drawn last: the closed menu's buttons wait behind it.
  menu.btnSettingOpen = &DialogLook::AddButton(*root, "btnSettingOpen", "setting_open", bar, kSettingSize, kSettingColor,
                                               "\u2699", kSettingFont);
  menu.btnSettingClose = &DialogLook::AddButton(*root, "btnSettingClose", "setting_close", bar, kSettingSize,
                                                kSettingColor, "\u2715", kSettingFont);
  menu.btnSettingClose->SetActive(false);
  return root;
}

// Looks the parts up by node name anywhere below the menu. A name that is not found leaves its
// pointer as it was, so the names here must match those in MakeMenu.
void MenuGroup::FindParts() {
  Node& root = GetNode();
  const auto find = [&root](Node*& part, const char* name) {
    if (Node* found = root.FindDeep(name)) part = found;
  };
  find(btnSettingOpen, "btnSettingOpen");
  find(btnSettingClose, "btnSettingClose");
  find(btnMusicGroup, "btnMusicGroup");
  find(btnMusicOpen, "btnMusicOpen");
  find(btnMusicClose, "btnMusicClose");
  find(btnSoundGroup, "btnSoundGroup");
  find(btnSoundOpen, "btnSoundOpen");
  find(btnSoundClose, "btnSoundClose");
  find(btnVibrateGroup, "btnVibrateGroup");
  find(btnVibrateOpen, "btnVibrateOpen");
  find(btnVibrateClose, "btnVibrateClose");
  find(btnPreviewGroup, "btnPreviewGroup");
  find(btnPreviewOpen, "btnPreviewOpen");
  find(btnPreviewClose, "btnPreviewClose");
  find(btnRestart, "btnRestart");
  find(btnPrivacy, "btnPrivacy");
  find(btnModes, "btnModes");
  find(groupMenu, "groupMenu");
}

void MenuGroup::Start() {
  // Comes first because everything below works through these pointers.
  FindParts();
  VibrationSetting::Apply(AppServices::SwitchFlag());
  if (Constant::SceneVersion == "3") {
    // Only the settings button is used: it opens the settings dialog.
    for (Node* part : {btnMusicGroup, btnSoundGroup, btnVibrateGroup, btnPreviewGroup, btnRestart, btnPrivacy, btnModes,
                       groupMenu, btnSettingClose}) {
      Show(part, false);
    }
    // Leaves before the resting places are measured, so the sliding menu must not be opened in
    // this version; OnBtnClk and AutoCloseMenuGroup both check for it.
    return;
  }
  if (btnVibrateGroup && !Constant::VibratorSwitch) btnVibrateGroup->SetActive(false);
  _originalX = btnSettingOpen ? btnSettingOpen->position.x : 0.0f;
  // The full width of the spread. The bar is taken to be centred on x = 0, so with the settings
  // button at 450 this is 900 and the left end lies at -450.
  _moveOffsetX = 2.0f * _originalX;
  _originalXGroupScore = groupScore ? groupScore->position.x : 0.0f;
  ResetBtnStatus();
  // Closed: every button hidden behind the settings button, the panel too.
  for (Node* part : SlidingButtons()) {
    part->position.x = _originalX;
    part->SetActive(false);
  }
  if (groupMenu) groupMenu->SetActive(false);
  Show(btnSettingOpen, true);
  Show(btnSettingClose, false);
  _isOpen = false;
}

bool MenuGroup::VibrationShown() const { return Constant::VibratorSwitch; }

// The buttons that take part in opening and closing, without missing ones. Their order does not
// matter, since TargetX goes by the button itself. The vibration switch is left out while it is
// not offered, so that opening the menu does not switch it on.
std::vector<Node*> MenuGroup::SlidingButtons() const {
  std::vector<Node*> buttons;
  for (Node* button : {btnPrivacy, btnMusicGroup, btnSoundGroup, btnPreviewGroup, btnRestart, btnModes}) {
    if (button) buttons.push_back(button);
  }
  if (btnVibrateGroup && VibrationShown()) buttons.push_back(btnVibrateGroup);
  return buttons;
}

// The open place of a button, k steps from the left end; privacy has k = 0. From 450 with
// vibration, a step is 900 / 6 = 150: privacy -450, music -300, sound -150, vibration 0, preview
// 150, restart 300. Without it a step is 180, which puts preview at 90 and restart at 270. A new
// button needs its own k here and one more step in both constants.
float MenuGroup::TargetX(const Node* button) const {
  const bool vibration = VibrationShown();
  const float step = _moveOffsetX / (vibration ? kStepsWithVibration : kStepsWithoutVibration);
  int k = 0;
  if (button == btnMusicGroup) k = 1;
  if (button == btnSoundGroup) k = 2;
  if (button == btnVibrateGroup) k = 3;
  if (button == btnPreviewGroup) k = vibration ? 4 : 3;
  if (button == btnRestart || button == btnModes) k = vibration ? 5 : 4;
  return _originalX - _moveOffsetX + static_cast<float>(k) * step;
}

void MenuGroup::ShowMenuGroup() {
  // A press during a running slide is ignored, so opening and closing tweens never pull at the
  // same button.
  if (_isAnimating) return;
  _isOpen = true;
  if (groupMenu) {
    groupMenu->SetActive(true);
    if (auto* group = groupMenu->GetComponent<CanvasGroup>()) group->alpha = 0.0f;
    Tweens::Fade(*groupMenu, 1.0f, OpenFadeTime);
  }
  for (Node* button : SlidingButtons()) {
    button->SetActive(true);
    auto tween = Tweens::MoveX(*button, TargetX(button), OpenSlideTime);
    tween->SetEase(Ease::OutCubic);
    // All the buttons slide for the same time, so the end of restart's slide stands for the end of
    // them all. Without a restart button the flag is not set.
    if (button == btnRestart) {
      _isAnimating = true;
      tween->OnComplete([this] { _isAnimating = false; });
    }
  }
  Show(btnSettingOpen, false);
  Show(btnSettingClose, true);
  if (groupScore) {
    // Falls back to the canvas width while the screen width is not known. The score panel moves
    // out to the left by a multiple of it.
    const float screen = Constant::ScreenWidth > 0.0f ? Constant::ScreenWidth : Viewport::CanvasWidth;
    Tweens::MoveX(*groupScore, -ScorePanelAwayScreens * screen, ScorePanelSlideTime);
  }
}

void MenuGroup::HideMenuGroup() {
  if (_isAnimating || !_isOpen) return;
  // Cleared at the start of the closing, not at its end, so another call in the meantime does
  // nothing.
  _isOpen = false;
  const std::vector<Node*> buttons = SlidingButtons();
  for (Node* button : buttons) Tweens::MoveX(*button, _originalX, CloseSlideTime)->SetEase(Ease::OutCubic);
  if (groupMenu) {
    _isAnimating = true;
    Node* panel = groupMenu;
    // The end of the panel's fade closes the menu: panel and buttons go inactive together and
    // presses count again. The button list is copied into the callback, so exactly those that slid
    // back are switched off.
    Tweens::Fade(*panel, 0.0f, CloseFadeTime)->OnComplete([this, panel, buttons] {
      panel->SetActive(false);
      for (Node* button : buttons) button->SetActive(false);
      _isAnimating = false;
    });
  }
  Show(btnSettingOpen, true);
  Show(btnSettingClose, false);
  if (groupScore) Tweens::MoveX(*groupScore, _originalXGroupScore, ScorePanelSlideTime);
}

// May be called at any time: it does nothing when the menu is closed, and HideMenuGroup refuses
// while a slide is running.
void MenuGroup::AutoCloseMenuGroup() {
  if (_isOpen && Constant::SceneVersion != "3") HideMenuGroup();
}

void MenuGroup::ResetBtnStatus() {
  // The pointers are matched by position and all have the same type, so the compiler would not
  // notice two of them swapped.
  SwitchButtons{btnMusicOpen,   btnMusicClose,   btnSoundOpen,   btnSoundClose,
                btnVibrateOpen, btnVibrateClose, btnPreviewOpen, btnPreviewClose}
      .Refresh();
}

void MenuGroup::PlayButtonSound() { ManagerAudio::PlaySound(kButtonSound); }

bool MenuGroup::Press(const std::string& name) {
  // A name that is none of its buttons is refused, so that a script that
  // presses a button that is not there hears about it.
  static const char* const kNames[] = {"music_open", "music_close", "sound_open", "sound_close", "vibrate_open",
                                       "vibrate_close", "setting_open", "setting_close", "restart", "modes",
                                       "privacy", "delAllData", "addScore"};
  if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames)) return false;
  // True means that the name is known, not that it had an effect: OnBtnClk may still ignore the
  // press, as it does during the guide.
  OnBtnClk(name);
  return true;
}

void MenuGroup::OnBtnClk(const std::string& btnType) {
  // The whole menu is dead during the guide, without even the button sound.
  if (Player::IsInGuide()) return;
  // The switches are tried first; once one has flipped, the button pairs are brought in line with
  // the new setting.
  if (FlipSetting(btnType)) {
    ResetBtnStatus();
  } else if (btnType == "setting_open") {
    if (Constant::SceneVersion == "3") {
      // The dialog opens only between turns, and only once.
      if (!Player::UserCanMove() || ManagerDialog::IsExistDialog(kSettingsDialog)) return;
      SendAFOnce(&AFData::setting_click, "setting_click");
      if (showSettingsDialog) showSettingsDialog();
    } else {
      SendAFOnce(&AFData::setting_click, "setting_click");
      ShowMenuGroup();
    }
  } else if (btnType == "setting_close") {
    HideMenuGroup();
  } else if (btnType == "restart") {
    // Refused while the board takes no moves. The early returns in this method also skip the
    // button sound at its end.
    if (!Player::UserCanMove()) return;
    if (restartGame) restartGame();
    HideMenuGroup();
    SendAFOnce(&AFData::setting_replay_click, "setting_replay_click");
    Statistics::Send("game_start", {{"gameStatus", kRestartGameStatus}});
  } else if (btnType == "modes") {
    if (!Player::UserCanMove()) return;
    // The menu starts closing before the dialog is asked for.
    HideMenuGroup();
    if (showModesDialog) showModesDialog();
  } else if (btnType == "privacy") {
    AppServices::ShowPrivacy();
  } else if (btnType == "delAllData") {
    ManagerLocalData::DeleteAll();
    // Saved right after deleting, so that the emptied state is what gets stored.
    ManagerLocalData::SaveData();
  } else if (btnType == "addScore") {
    Player::SetCurScore(kDebugScore);
  }
  PlayButtonSound();
}

}  // namespace gemglide
