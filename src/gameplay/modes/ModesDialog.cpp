/*
 * Offers the modes from one table, which gives the order, the captions and, through the mode's
 * name, the nodes "btn_" and "note_" and the press names. The template is neutral; Start marks the
 * mode being played and writes the notes, so they are as fresh as the opening of the dialog. A
 * press turns the name back into a mode, closes the dialog and then asks the screen set by
 * SetScreen to switch.
 */
#include "gameplay/modes/ModesDialog.h"

#include <algorithm>

#include "data/ProcessState.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/dialogs/DialogParts.h"
#include "gameplay/modes/DailyBoard.h"
#include "gameplay/modes/GameModes.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/StoreKeys.h"

namespace gemglide {

namespace {

constexpr const char* kButtonSound = "sound_ButtonDown";
constexpr Vec2 kPanelSize{890.0f, 1000.0f};
constexpr float kTitleY = 380.0f;
constexpr Vec2 kCloseAt{380.0f, 410.0f};
constexpr Vec2 kCloseSize{110.0f, 110.0f};
constexpr Vec2 kChoiceSize{700.0f, 130.0f};
constexpr float kFirstChoiceY = 190.0f;
// Negative, as the rows go down: the buttons stand at 190, -60 and -310, and their notes 95 lower,
// at 95, -155 and -405.
constexpr float kChoiceStep = -250.0f;
constexpr float kNoteBelow = -95.0f;
constexpr Vec2 kNoteSize{800.0f, 60.0f};
constexpr int kTitleFont = 76;
constexpr int kChoiceFont = 54;
constexpr int kNoteFont = 36;

const Color kPanel = DialogLook::Panel;
const Color kChoice = DialogLook::Action;
const Color kPlaying = DialogLook::GoAhead;
const Color kClose = DialogLook::Dismiss;
const Color kNote = Color::FromBytes(200, 206, 240);

struct Choice {
  GameMode mode;
  const char* caption;
};
// The rows appear from top to bottom in this order. A mode added here also needs a name in
// GameModes and a note in NoteOf.
constexpr Choice kChoices[] = {
    {GameMode::Normal, "Normal game"}, {GameMode::Practice, "Practice"}, {GameMode::Daily, "Daily board"}};

// One pointer for all dialogs made from the template, not owned here and null until a screen is
// set.
GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

// The best score of a mode, as the score panel shows it while the mode is
// played: the game in progress counts once it is higher.
int BestOf(GameMode mode, int stored) {
  // Player holds the scores of the mode being played, so they say nothing about another mode.
  if (mode != GameModes::Current()) return stored;
  // With 500 stored and 620 on the board in progress, the note says 620.
  return std::max({stored, Player::GetBestScore(), Player::GetCurScore()});
}

std::string NoteOf(GameMode mode) {
  switch (mode) {
    case GameMode::Normal:
      return "The game as it always is";
    case GameMode::Practice: {
      // The slot's name is put before the key, so that practice's best can be read while another
      // mode is being played.
      const std::string bestKey = std::string(StoreKey::PracticeSlot) + StoreKey::ScoreBest;
      const int stored = ManagerLocalData::HaveData(bestKey) ? ManagerLocalData::GetIntData(bestKey) : 0;
      return "Undo and redo any move \u00B7 best " + std::to_string(BestOf(mode, stored));
    }
    case GameMode::Daily: {
      // The daily game on the board may be of another day than this run's.
      const std::string date = GameModes::RunDailyDate();
      const int stored = DailyBoard::BestOf(date);
      // If the game on the board began on 2026-12-24 and this run's date is 2026-12-25, the note
      // shows only what is stored for the 25th; the running score belongs to the 24th.
      const int best = GameModes::DailyGameDate() == date ? BestOf(mode, stored) : stored;
      return "The same for all on " + date + " \u00B7 best " + std::to_string(best);
    }
  }
  // Reached only by a value outside the enum, as each mode returns above.
  return "";
}

}  // namespace

void ModesDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> ModesDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  dialog->AddComponent<ModesDialog>();
  Node& panel = dialog->AddChild("bG");
  panel.size = kPanelSize;
  panel.AddComponent<Image>(
      DialogLook::RoundedSprite(static_cast<int>(kPanelSize.x), static_cast<int>(kPanelSize.y), 60.0f), kPanel);
  DialogLook::AddText(*dialog, "title", {0.0f, kTitleY}, {700.0f, 100.0f}, "Game modes", kTitleFont);
  DialogLook::AddButton(*dialog, "btnClose", "close", kCloseAt, kCloseSize, kClose, "\u2715", kChoiceFont);
  float y = kFirstChoiceY;
  for (const Choice& choice : kChoices) {
    const std::string name = GameModes::Name(choice.mode);
    DialogLook::AddButton(*dialog, "btn_" + name, name, {0.0f, y}, kChoiceSize, kChoice, choice.caption, kChoiceFont);
    // Left empty here, because the text depends on scores and dates that Start reads.
    DialogLook::AddText(*dialog, "note_" + name, {0.0f, y + kNoteBelow}, kNoteSize, "", kNoteFont, kNote);
    y += kChoiceStep;
  }
  return dialog;
}

void ModesDialog::Start() {
  Node& root = GetNode();
  // Paired with OnDestroy, which sets it back to true; a change to one needs the same change to
  // the other.
  SetTopMaskLight(false);
  for (const Choice& choice : kChoices) {
    const std::string name = GameModes::Name(choice.mode);
    const bool playing = choice.mode == GameModes::Current();
    if (Node* button = DialogNode(root, "btn_" + name)) {
      const Color color = playing ? kPlaying : kChoice;
      if (auto* image = button->GetComponent<Image>()) image->color = color;
      if (Label* label = DialogLook::ButtonLabel(*button)) {
        // Built from the table's caption rather than from the label's present text, so a second
        // run could not add a second tick.
        label->SetText(std::string(choice.caption) + (playing ? "  \u2713" : ""));
        // The text colour follows the button's, since the marked button has a different
        // background.
        label->color = DialogLook::ReadableTextColor(color);
      }
    }
    if (Label* note = DialogLabel(root, "note_" + name)) note->SetText(NoteOf(choice.mode));
  }
}

// Done here rather than in Press, so it also happens when something else destroys the dialog.
void ModesDialog::OnDestroy() { SetTopMaskLight(true); }

bool ModesDialog::Press(const std::string& name) {
  const auto mode = GameModes::FromName(name);
  // An unknown name is turned away before the sound and the closing, and the dialog stays open.
  if (!mode && name != "close") return false;
  ManagerAudio::PlaySound(kButtonSound);
  // This may end the object itself, so what follows uses only the local mode and the shared screen
  // pointer, no members.
  ManagerDialog::DestroyDialog(kName);
  // The screen's answer is not passed on: the press counts as handled even if the switch is
  // refused, and "close" skips this step.
  if (mode && Screen()) Screen()->SwitchMode(*mode);
  return true;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ModesDialog", [] {
  ModesDialog::SetScreen(nullptr);
});

}  // namespace gemglide
