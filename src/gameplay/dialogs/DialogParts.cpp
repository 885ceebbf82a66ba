/*
 * Builds the common pieces of a dialog in code and holds small helpers for finding its nodes,
 * lighting the top mask and starting a new game. MakeDialogRoot comes first and hands its caller
 * the owning pointer; the text and button functions then add children to a parent and return
 * references that last only as long as those nodes.
 */
#include "gameplay/dialogs/DialogParts.h"

#include <cctype>

#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Viewport.h"
#include "gameplay/GamePlayDialog.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/TouchTarget.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/effects/TopMask.h"

namespace gemglide {

namespace {

constexpr float kTextWidth = 900.0f;
constexpr Vec2 kButtonSize{520.0f, 150.0f};
constexpr int kButtonFont = 64;
constexpr const char* kButtonPrefix = "btn";
const Color kDim = Color::FromBytes(10, 14, 40, 220);

}  // namespace

Node* DialogNode(Node& dialog, const std::string& name) { return dialog.FindDeep(name); }

// Null both when no node has the name and when the node carries no Label, so callers must check.
Label* DialogLabel(Node& dialog, const std::string& name) {
  Node* node = DialogNode(dialog, name);
  return node ? node->GetComponent<Label>() : nullptr;
}

void SetTopMaskLight(bool on) {
  Node* node = Scene::Find("topMask");
  TopMask* mask = node ? node->GetComponent<TopMask>() : nullptr;
  if (!mask) return;
  if (on) {
    mask->ShowLight();
  } else {
    mask->HideLight();
  }
}

std::shared_ptr<Node> MakeDialogRoot(const std::string& name) {
  std::shared_ptr<Node> dialog = Node::Create(name);
  dialog->size = {Viewport::CanvasWidth, Viewport::CanvasHeight};
  dialog->AddComponent<Image>().color = kDim;  // dims the board behind
  return dialog;
}

Label& AddDialogText(Node& parent, const std::string& name, int size, Vec2 at, const std::string& text, Color color) {
  Node& node = parent.AddChild(name);
  node.position = at;
  // The box is only as tall as the font size, which leaves room for a single line.
  node.size = {kTextWidth, static_cast<float>(size)};
  return node.AddComponent<Label>(text, size, color);
}

Node& AddDialogButton(Node& parent, const std::string& name, Vec2 at, Color color, const std::string& text) {
  Node& button = parent.AddChild(name);
  button.position = at;
  button.size = kButtonSize;
  button.AddComponent<Image>().color = color;
  button.AddComponent<CanvasGroup>();
  AddDialogText(button, "text", kButtonFont, {0, 0}, text, DialogLook::ReadableTextColor(color));
  // Taps and clicks press it under the name a script uses: "btnPlayOn" is
  // pressed as "playOn".
  button.AddComponent<TouchTarget>();
  // The prefix counts only at the very start; a name without it is kept whole, so "Close" becomes
  // "close". The bare name "btn" leaves an empty string, which the check below keeps from being
  // indexed.
  std::string pressName = name.rfind(kButtonPrefix, 0) == 0 ? name.substr(std::string(kButtonPrefix).size()) : name;
  if (!pressName.empty()) pressName[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(pressName[0])));
  button.AddComponent<DialogButton>(pressName);
  return button;
}

// Uses only its arguments, since the dialog is destroyed before the restart and must not be
// touched after that. With a null screen the restart is skipped, but the music still resumes.
void PlayAgain(const char* dialogName, GamePlayDialog* screen) {
  ManagerAudio::PlaySound("sound_ButtonDown");
  ManagerDialog::DestroyDialog(dialogName);
  if (screen) screen->RestartGame(false);
  ManagerAudio::ResumeBgm();
}

}  // namespace gemglide
