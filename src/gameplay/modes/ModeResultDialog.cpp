/*
 * Builds a panel holding the buttons of both modes, picks the fitting ones when the dialog starts,
 * and shows the panel while the play screen reports its game-over board showing. The screen is a
 * shared pointer set through SetScreen; without it the panel stays hidden and presses are refused.
 * Each press checks readiness and mode again, then hands the work to the screen or the clipboard
 * service.
 */
#include "gameplay/modes/ModeResultDialog.h"

#include "board/Blocks.h"
#include "data/ProcessState.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/dialogs/DialogParts.h"
#include "gameplay/modes/GameModes.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/AppServices.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/Toast.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

constexpr const char* kButtonSound = "sound_ButtonDown";
// Under the game-over board's own button.
constexpr float kPanelY = -780.0f;
constexpr Vec2 kPanelSize{1000.0f, 250.0f};
constexpr float kTextY = 62.0f;
constexpr float kButtonY = -42.0f;
constexpr Vec2 kButtonSize{440.0f, 110.0f};
// The two columns are 470 apart and the buttons 440 wide, which leaves 30 between them.
constexpr float kButtonX = 235.0f;
constexpr int kTextFont = 40;
constexpr int kButtonFont = 44;

const Color kPanel = Color::FromBytes(30, 36, 86, 235);
const Color kAction = Color::FromBytes(214, 120, 30);
const Color kNormal = DialogLook::Action;

// Returns a reference to the one stored pointer, so the same function serves for reading and for
// setting it. The dialog does not own the screen.
GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

}  // namespace

void ModeResultDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> ModeResultDialog::MakeTemplate() {
  // No dimmed root: the game-over board under it stays as it is.
  std::shared_ptr<Node> dialog = Node::Create(kName);
  dialog->AddComponent<ModeResultDialog>();
  Node& panel = dialog->AddChild("panel");
  panel.position = {0.0f, kPanelY};
  panel.size = kPanelSize;
  panel.AddComponent<Image>(
      DialogLook::RoundedSprite(static_cast<int>(kPanelSize.x), static_cast<int>(kPanelSize.y), 50.0f), kPanel);
  DialogLook::AddText(panel, "text", {0.0f, kTextY}, {kPanelSize.x, 60.0f}, "", kTextFont);
  // Undo and copy share the left-hand place; Start leaves just one of them active.
  DialogLook::AddButton(panel, "btnUndo", "undo", {-kButtonX, kButtonY}, kButtonSize, kAction, "\u21B6 Undo last move",
                        kButtonFont);
  DialogLook::AddButton(panel, "btnCopy", "copy", {-kButtonX, kButtonY}, kButtonSize, kAction, "Copy result",
                        kButtonFont);
  DialogLook::AddButton(panel, "btnNormal", "normal", {kButtonX, kButtonY}, kButtonSize, kNormal, "Normal game",
                        kButtonFont);
  // Hidden from the beginning, so nothing flashes up before the first update has asked the screen.
  panel.SetActive(false);
  return dialog;
}

// The mode is read once, for the buttons and the text together. Anything but the daily board gets
// the practice form.
void ModeResultDialog::Start() {
  Node& root = GetNode();
  const bool daily = GameModes::Current() == GameMode::Daily;
  if (Node* undo = DialogNode(root, "btnUndo")) undo->SetActive(!daily);
  if (Node* copy = DialogNode(root, "btnCopy")) copy->SetActive(daily);
  if (Label* text = DialogLabel(root, "text")) {
    text->SetText(daily ? "Daily board " + GameModes::DailyGameDate() + " \u00B7 level " +
                              std::to_string(Blocks::CurLevel())
                        : "Practice \u00B7 take back the last move and try again");
  }
}

// The null test comes first, so the screen is asked only when one is set.
bool ModeResultDialog::Ready() const { return Screen() && Screen()->GameOverShowing(); }

void ModeResultDialog::Update(float /*deltaTime*/) {
  // Only the panel is switched, not the dialog's own node, so this update goes on running while
  // the panel is hidden and can show it later.
  if (Node* panel = GetNode().Find("panel")) panel->SetActive(Ready());
}

bool ModeResultDialog::Press(const std::string& name) {
  // A press comes by name, so it could arrive while the panel is hidden; it is refused then.
  if (!Ready()) return false;
  GamePlayDialog* screen = Screen();
  const bool daily = GameModes::Current() == GameMode::Daily;
  // The mode is part of the test because the other mode's button is only hidden: "undo" on the
  // daily board falls through to the final refusal.
  if (name == "undo" && !daily) {
    // A refused undo leaves before the sound, and so does a refused switch below.
    if (!screen->Undo()) return false;
  } else if (name == "copy" && daily) {
    // A failed copy still counts as a handled press: the toast tells the player, the sound plays
    // and true is returned.
    const bool copied = AppServices::CopyText(screen->DailyResultText());
    Toast::Show(copied ? kCopied : kNotCopied);
  } else if (name == "normal") {
    if (!screen->SwitchMode(GameMode::Normal)) return false;
  } else {
    return false;
  }
  ManagerAudio::PlaySound(kButtonSound);
  return true;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ModeResultDialog", [] {
  // Drops the pointer, so no later dialog can reach a screen from before the reset.
  ModeResultDialog::SetScreen(nullptr);
});

}  // namespace gemglide
