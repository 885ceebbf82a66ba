// ModeBar: the strip between the score panel and the board that says which
// mode is played — "PRACTICE", or "DAILY" with the board's date — and, in
// practice, holds the Undo and Redo buttons.
//
// It is hidden in the normal game. Each frame it follows the mode and
// dims a button that cannot be pressed now (nothing to undo, a turn under
// way). The buttons are pressed by a tap or click, or a script, by their
// names "undo" and "redo".
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Label;
class Node;

class ModeBar : public ComponentOf<ModeBar>, public PressableDialog {
 public:
  static constexpr const char* kNodeName = "modeBar";
  // The bar for the screen, as a node to add to the screen's root.
  static std::shared_ptr<Node> MakeBar(GamePlayDialog& screen);

  explicit ModeBar(GamePlayDialog* screen) : _screen(screen) {}
  void Update(float deltaTime) override;
  bool Press(const std::string& name) override;
  // "undo" and "redo".
  static bool Names(const std::string& name) { return name == kUndo || name == kRedo; }
  static constexpr const char* kUndo = "undo";
  static constexpr const char* kRedo = "redo";

 private:
  void Refresh();

  GamePlayDialog* _screen = nullptr;
};

}  // namespace gemglide
