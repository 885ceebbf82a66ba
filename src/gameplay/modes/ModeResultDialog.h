// ModeResultDialog: the mode's part of the game-over board, a panel under
// it. Practice offers to undo the move that ended the game; the daily board
// shows the day's result and copies it, as text, to the clipboard; both lead
// back to the normal game.
//
// It opens with the game-over board and shows its buttons once that board
// shows its own ("again"), so that the finished game has been banked first.
// Buttons: "undo" (practice), "copy" (daily) and "normal".
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Node;

class ModeResultDialog : public ComponentOf<ModeResultDialog>, public PressableDialog {
 public:
  static constexpr const char* kName = "ModeResultDialog";
  static constexpr const char* kAssetKey = "Prefabs_Modes/ModeResultDialog";
  static constexpr const char* kCopied = "Result copied";
  static constexpr const char* kNotCopied = "The result could not be copied";
  static std::shared_ptr<Node> MakeTemplate();
  static void SetScreen(GamePlayDialog* screen);

  void Start() override;
  void Update(float deltaTime) override;
  bool Press(const std::string& name) override;

 private:
  bool Ready() const;
};

}  // namespace gemglide
