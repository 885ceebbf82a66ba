/*
 * Builds the strip once with its parts hidden, then on each update sets the badge, the buttons and
 * their dimming from the current mode and the play screen. Nobody has to tell the bar that the
 * mode changed, since it asks again at the next update. Presses are handed to the screen, whose
 * answer decides whether the button counted.
 */
#include "gameplay/modes/ModeBar.h"

#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/modes/GameModes.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/DialogLook.h"

namespace gemglide {

namespace {

constexpr const char* kButtonSound = "sound_ButtonDown";
// Between the score panel's progress line and the top of the board.
constexpr float kBarY = 640.0f;
constexpr Vec2 kBadgeSize{460.0f, 76.0f};
constexpr float kBadgeX = -270.0f;
constexpr Vec2 kButtonSize{190.0f, 76.0f};
constexpr float kUndoX = 200.0f;
// Undo and Redo stand 210 apart and are 190 wide, which leaves a gap of 20.
constexpr float kRedoX = 410.0f;
constexpr int kBadgeFont = 40;
constexpr int kButtonFont = 40;
constexpr float kDimmed = 0.35f;

const Color kPracticeColor = Color::FromBytes(214, 120, 30);
const Color kDailyColor = Color::FromBytes(40, 150, 170);
const Color kButtonColor = DialogLook::Action;

// Changes only the look: a dimmed button stays active, and a press on it still reaches Press. A
// button without a CanvasGroup is left as it is.
void Dim(Node* button, bool pressable) {
  if (!button) return;
  if (auto* group = button->GetComponent<CanvasGroup>()) group->alpha = pressable ? 1.0f : kDimmed;
}

}  // namespace

std::shared_ptr<Node> ModeBar::MakeBar(GamePlayDialog& screen) {
  std::shared_ptr<Node> bar = Node::Create(kNodeName);
  bar->position = {0.0f, kBarY};
  // The component keeps this plain pointer and does not own the screen, so the screen must outlive
  // the bar.
  bar->AddComponent<ModeBar>(&screen);
  Node& badge = bar->AddChild("badge");
  badge.position = {kBadgeX, 0.0f};
  badge.size = kBadgeSize;
  // A corner radius of half the height, 38 of 76, makes the badge's ends fully round.
  badge.AddComponent<Image>(DialogLook::RoundedSprite(static_cast<int>(kBadgeSize.x), static_cast<int>(kBadgeSize.y),
                                                      kBadgeSize.y * 0.5f),
                            kPracticeColor);
  // Text and colour are placeholders in the practice style; Refresh sets both before they matter.
  DialogLook::AddText(badge, "text", {0.0f, 0.0f}, kBadgeSize, "PRACTICE", kBadgeFont,
                      DialogLook::ReadableTextColor(kPracticeColor));
  DialogLook::AddButton(*bar, "btnUndo", kUndo, {kUndoX, 0.0f}, kButtonSize, kButtonColor, "\u21B6 Undo", kButtonFont);
  DialogLook::AddButton(*bar, "btnRedo", kRedo, {kRedoX, 0.0f}, kButtonSize, kButtonColor, "Redo \u21B7", kButtonFont);
  // The normal game shows none of it; the first update shows what the
  // mode has.
  for (const char* part : {"badge", "btnUndo", "btnRedo"}) bar->Find(part)->SetActive(false);
  return bar;
}

void ModeBar::Update(float /*deltaTime*/) { Refresh(); }

void ModeBar::Refresh() {
  // The bar's node stays active so that its update keeps running; its parts
  // show or hide.
  Node& bar = GetNode();
  const GameMode mode = GameModes::Current();
  Node* badge = bar.Find("badge");
  Node* undo = bar.Find("btnUndo");
  Node* redo = bar.Find("btnRedo");
  const bool practice = mode == GameMode::Practice;
  if (badge) {
    badge->SetActive(mode != GameMode::Normal);
    const Color color = practice ? kPracticeColor : kDailyColor;
    if (auto* image = badge->GetComponent<Image>()) image->color = color;
    if (Node* textNode = badge->Find("text")) {
      if (auto* label = textNode->GetComponent<Label>()) {
        // The date is the one stored with the game, not the clock's, so a game played past
        // midnight UTC keeps the date it began with.
        const std::string text = practice ? "PRACTICE" : "DAILY " + GameModes::DailyGameDate();
        // This runs at every update, so the label is set only when its text really differs.
        if (label->Text() != text) label->SetText(text);
        label->color = DialogLook::ReadableTextColor(color);
      }
    }
  }
  for (Node* button : {undo, redo}) {
    if (button) button->SetActive(practice);
  }
  // Outside practice the buttons are hidden, so their dimming can stay as it was until practice
  // returns.
  if (practice && _screen) {
    Dim(undo, _screen->CanUndo());
    Dim(redo, _screen->CanRedo());
  }
}

// Neither mode nor dimming is checked here. The result is true, and the sound plays, only when the
// screen reports that it took the move back or made it again; other names are left unhandled.
bool ModeBar::Press(const std::string& name) {
  if (!_screen) return false;
  bool done = false;
  if (name == kUndo) {
    done = _screen->Undo();
  } else if (name == kRedo) {
    done = _screen->Redo();
  } else {
    return false;
  }
  if (done) ManagerAudio::PlaySound(kButtonSound);
  return done;
}

}  // namespace gemglide
