/*
 * Builds the settings panel and carries out its button presses. MakeTemplate lays out every row
 * for the taller panel; Start then finds the parts by name, asks VibrationSetting whether the
 * vibration row is wanted and moves the lower rows to suit. A press goes from Press to OnBtnClk,
 * which first offers it to FlipSetting and then tries the dialog's own actions. Restart and the
 * game modes reach the play screen through the pointer set by SetScreen, and both wait until the
 * player may move.
 */
#include "gameplay/dialogs/SettingsDialog.h"

#include "data/Log.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/dialogs/DialogParts.h"
#include "presentation/dialogs/AppServices.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/menu/SettingsSwitches.h"
#include "presentation/menu/VibrationSetting.h"
#include "profile/AFData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// The dialog knows the platform's switch flag as this fixed value.
constexpr const char* kSwitchFlag = "|off";
// Sent as "gameStatus" with the "game_start" event when a game begins from this dialog's restart
// button.
constexpr int kRestartGameStatus = 2;

// Where the rows below the switches stand, with and without the vibration
// row, and the panel's size.
constexpr float kReplayY = -162.2f;
constexpr float kPrivacyY = -307.9f;
constexpr Vec2 kPanelSize{890.0f, 1099.0f};
// The short values stand in for the three above when the vibration row is hidden. Start still
// takes kSwitchPitch off both sets of rows, so none of these is a final position.
constexpr float kReplayYShort = -41.2f;
constexpr float kPrivacyYShort = -203.2f;
constexpr Vec2 kPanelSizeShort{890.0f, 1000.0f};
// Quitting, where there is a way to, comes one row below the privacy page.
constexpr float kRowStep = kPrivacyYShort - kReplayYShort;

constexpr float kTitleY = 400.0f;
constexpr float kMusicY = 270.0f;
constexpr float kSoundY = 140.0f;
constexpr float kVibrateY = 10.0f;
// The drag-preview switch comes under the last switch shown; it pushes the
// rows below it down by one switch row, and the panel grows downwards by as
// much.
constexpr float kSwitchPitch = kMusicY - kSoundY;
constexpr float kLabelX = -190.0f;
constexpr float kSwitchX = 220.0f;
constexpr Vec2 kSwitchSize{220.0f, 110.0f};
constexpr Vec2 kWideSize{560.0f, 124.0f};
// Restart and the game modes share the restart row.
constexpr Vec2 kHalfSize{270.0f, 124.0f};
// Two buttons 270 wide centred at -145 and 145 span -280 to -10 and 10 to 280. Together with the
// gap of 20 they are as wide as one kWideSize button.
constexpr float kHalfX = 145.0f;
constexpr Vec2 kCloseAt{380.0f, 410.0f};
constexpr Vec2 kCloseSize{110.0f, 110.0f};
constexpr int kTitleFont = 76;
constexpr int kRowFont = 54;
constexpr int kButtonFont = 50;

const Color kPanel = DialogLook::Panel;
const Color kOn = DialogLook::GoAhead;
const Color kOff = DialogLook::Dismiss;
const Color kAction = DialogLook::Action;
const Color kQuit = Color::FromBytes(150, 44, 52);

GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

// Does nothing for a null node, so a layout without the row is accepted.
void Show(Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

// A row: its name on the left, the switch's two buttons on the right.
Node& Row(Node& panel, const std::string& name, const std::string& caption, float y, const std::string& press) {
  // The press word builds both kinds of name: "music" gives the nodes "btnmusicOpen" and
  // "btnmusicClose", which Start looks up with that same small letter, and the presses
  // "music_open" and "music_close".
  Node& row = panel.AddChild(name);
  row.position = {0.0f, y};
  DialogLook::AddText(row, "caption", {kLabelX, 0.0f}, {420.0f, 80.0f}, caption, kRowFont);
  // Both buttons stand in the same place, so only one may be shown at a time. The caption tells
  // the present state and the press name tells the action: the button reading "Off" sends "_open",
  // the one reading "On" sends "_close".
  DialogLook::AddButton(row, "btn" + press + "Open", press + "_open", {kSwitchX, 0.0f}, kSwitchSize, kOff, "Off",
                        kButtonFont);
  DialogLook::AddButton(row, "btn" + press + "Close", press + "_close", {kSwitchX, 0.0f}, kSwitchSize, kOn, "On",
                        kButtonFont);
  return row;
}

}  // namespace

void SettingsDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> SettingsDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  dialog->AddComponent<SettingsDialog>();
  Node& panel = dialog->AddChild("bG");
  panel.size = kPanelSize;
  panel.AddComponent<Image>(DialogLook::RoundedSprite(static_cast<int>(kPanelSize.x), static_cast<int>(kPanelSize.y), 60.0f),
                            kPanel);
  DialogLook::AddText(*dialog, "title", {0.0f, kTitleY}, {700.0f, 100.0f}, "Settings", kTitleFont);
  DialogLook::AddButton(*dialog, "btnClose", "close", kCloseAt, kCloseSize, kOff, "\u2715", kButtonFont);
  Row(*dialog, "musicLine", "Music", kMusicY, "music");
  Row(*dialog, "soundLine", "Sound", kSoundY, "sound");
  Row(*dialog, "vibratorLine", "Vibration", kVibrateY, "vibrate");
  Row(*dialog, "previewLine", "Drag preview", kVibrateY - kSwitchPitch, "preview");
  DialogLook::AddButton(*dialog, "btnReplay", "restart", {-kHalfX, kReplayY}, kHalfSize, kAction, "Restart", kButtonFont);
  DialogLook::AddButton(*dialog, "btnModes", "modes", {kHalfX, kReplayY}, kHalfSize, kAction, "Modes", kButtonFont);
  DialogLook::AddButton(*dialog, "btnPrivacy", "privacy", {0.0f, kPrivacyY}, kWideSize, kAction, "Privacy policy",
                        kButtonFont);
  // This position is for the taller panel; Start places the button again from wherever the privacy
  // button ends up.
  DialogLook::AddButton(*dialog, "btnQuit", "quit", {0.0f, kPrivacyY + kRowStep}, kWideSize, kQuit, "Quit", kButtonFont);
  return dialog;
}

void SettingsDialog::Start() {
  Node& root = GetNode();
  btnMusicOpen = DialogNode(root, "btnmusicOpen");
  btnMusicClose = DialogNode(root, "btnmusicClose");
  btnSoundOpen = DialogNode(root, "btnsoundOpen");
  btnSoundClose = DialogNode(root, "btnsoundClose");
  btnVibrateOpen = DialogNode(root, "btnvibrateOpen");
  btnVibrateClose = DialogNode(root, "btnvibrateClose");
  btnPreviewOpen = DialogNode(root, "btnpreviewOpen");
  btnPreviewClose = DialogNode(root, "btnpreviewClose");
  previewLine = DialogNode(root, "previewLine");
  vibratorLine = DialogNode(root, "vibratorLine");
  btnReplay = DialogNode(root, "btnReplay");
  btnModes = DialogNode(root, "btnModes");
  btnPrivacy = DialogNode(root, "btnPrivacy");
  btnQuit = DialogNode(root, "btnQuit");
  bG = DialogNode(root, "bG");

  // Paired with OnDestroy, which turns the light on again however the dialog is closed.
  SetTopMaskLight(false);
  // The call also returns the setting in force; DontShow is the one value that selects the short
  // layout.
  const std::string setting = VibrationSetting::Apply(kSwitchFlag);
  Log::Info(kTag, "SettingDialog1 " + setting);
  const bool shortPanel = setting == VibrationSetting::DontShow;
  Show(vibratorLine, !shortPanel);
  // The row goes 130 below the last switch shown: -120 under vibration, or 10 under sound when
  // vibration is hidden, which is the hidden row's own place.
  if (previewLine) previewLine->position.y = (shortPanel ? kSoundY : kVibrateY) - kSwitchPitch;
  // With the vibration row, restart lands at -162.2 - 130 = -292.2, without it at -171.2. The
  // modes button copies this height because the two share a row.
  if (btnReplay) btnReplay->position.y = (shortPanel ? kReplayYShort : kReplayY) - kSwitchPitch;
  if (btnModes && btnReplay) btnModes->position.y = btnReplay->position.y;
  if (btnPrivacy) btnPrivacy->position.y = (shortPanel ? kPrivacyYShort : kPrivacyY) - kSwitchPitch;
  if (bG) {
    // Adding 130 to the height and moving the centre down by 65 keeps the top edge still. For the
    // tall panel the top stays at 549.5 (1229 / 2 - 65) and the bottom drops from -549.5 to
    // -679.5.
    bG->size = (shortPanel ? kPanelSizeShort : kPanelSize) + Vec2{0.0f, kSwitchPitch};
    bG->position.y = -kSwitchPitch / 2.0f;
  }
  if (btnQuit) {
    // Placed from the privacy button's final height, so this must come after that button has
    // moved. One row step is -162, which gives -599.9 on the tall panel.
    btnQuit->SetActive(AppServices::CanQuit());
    if (btnPrivacy) btnQuit->position.y = btnPrivacy->position.y + kRowStep;
  }
  ResetBtnStatus();
}

void SettingsDialog::OnDestroy() { SetTopMaskLight(true); }

// The buttons are handed over by position, open before close for music, sound, vibration and
// preview. Keep this order, or a switch would drive another one's buttons.
void SettingsDialog::ResetBtnStatus() {
  SwitchButtons{btnMusicOpen,   btnMusicClose,   btnSoundOpen,   btnSoundClose,
                btnVibrateOpen, btnVibrateClose, btnPreviewOpen, btnPreviewClose}
      .Refresh();
}

// Reports every name as handled, even one that OnBtnClk ignores.
bool SettingsDialog::Press(const std::string& name) {
  OnBtnClk(name);
  return true;
}

void SettingsDialog::OnBtnClk(const std::string& param) {
  // Switch presses end here: a true result means a setting has changed, so the buttons are drawn
  // afresh to match.
  if (FlipSetting(param)) {
    ResetBtnStatus();
  } else if (param == "privacy") {
    AppServices::ShowPrivacy();
  } else if (param == "close") {
    ManagerDialog::DestroyDialog(kName);
  } else if (param == "restart") {
    // While the player may not move, the press is dropped and the dialog stays open for another
    // try.
    if (!Player::UserCanMove()) return;
    if (Screen()) Screen()->RestartGame(true);
    Statistics::Send("game_start", {{"gameStatus", kRestartGameStatus}});
    SendAFOnce(&AFData::setting_replay_click, "setting_replay_click");
    ManagerDialog::DestroyDialog(kName);
  } else if (param == "modes") {
    // The game modes open between turns, in a dialog of their own.
    if (!Player::UserCanMove()) return;
    // This dialog closes before the next one opens. What follows uses the static Screen() and no
    // member of the dialog.
    ManagerDialog::DestroyDialog(kName);
    if (Screen()) Screen()->ShowModesDialog();
  } else if (param == "quit") {
    AppServices::Quit();
  }
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("SettingsDialog", [] {
  SettingsDialog::SetScreen(nullptr);
});

}  // namespace gemglide
