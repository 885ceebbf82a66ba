/*
 * Builds the consent dialog's template and passes its button presses on. The dialog keeps no
 * answer itself: Press filters the names and hands the accepted ones to ConsentForm::Answer, whose
 * result it returns. The template uses ConsentForm's dialog name, so both sides refer to the same
 * window.
 */
#include "shell/dialogs/ConsentDialog.h"

#include "engine/Node.h"
#include "gameplay/dialogs/DialogParts.h"
#include "presentation/audio/ManagerAudio.h"
#include "shell/ConsentInformation.h"

namespace gemglide {

namespace {

constexpr int kTitleSize = 80;
constexpr int kLineSize = 46;
constexpr float kTitleY = 520.0f;
constexpr float kFirstLineY = 360.0f;
constexpr float kLineStep = 72.0f;

const char* const kLines[] = {
    "Gem Glide can show you an advert",
    "when you come back to the game.",
    "The adverts are the game's own:",
    "nothing about you is tracked or shared.",
    "May we show them?",
};

}  // namespace

std::shared_ptr<Node> ConsentDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(ConsentForm::DialogName);
  dialog->AddComponent<ConsentDialog>();
  Node& content = dialog->AddChild("content");
  AddDialogText(content, "title", kTitleSize, {0, kTitleY}, "ADVERTS");
  float y = kFirstLineY;
  int line = 0;
  // Lines go down from 360 in steps of 72, so the five lie at 360, 288, 216, 144 and 72. Each
  // further line moves the text closer to the first button at -180.
  for (const char* text : kLines) {
    AddDialogText(content, "line" + std::to_string(line++), kLineSize, {0, y}, text);
    y -= kLineStep;
  }
  AddDialogButton(content, "btnAllow", {0, -180}, Color::FromBytes(60, 190, 90), "ALLOW");
  AddDialogButton(content, "btnDeny", {0, -370}, Color::FromBytes(90, 90, 110), "NO ADVERTS");
  Node& privacy = AddDialogButton(content, "btnPrivacy", {0, -560}, Color::FromBytes(40, 44, 80), "PRIVACY POLICY");
  privacy.scale = {0.8f, 0.8f};
  return dialog;
}

bool ConsentDialog::Press(const std::string& name) {
  // Refused names return before the sound, so they have no effect at all.
  if (name != "allow" && name != "deny" && name != "privacy") return false;
  ManagerAudio::PlaySound("sound_ButtonDown");
  return ConsentForm::Answer(name);  // may close this dialog
}

}  // namespace gemglide
