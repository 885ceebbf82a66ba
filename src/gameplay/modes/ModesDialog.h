// ModesDialog: chooses the game to play — the normal game, practice (every
// move can be undone and redone, with a best score of its own) or the daily
// board (the same game for everybody today) — opened from the settings
// dialog (look "3") or the menu (the other looks) between turns.
//
// The mode being played is marked; choosing another leaves the game on the
// board where its last turn left it and goes on with the chosen mode's own
// game (a new one when it has none). Buttons: "normal", "practice", "daily"
// and "close".
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Node;

class ModesDialog : public ComponentOf<ModesDialog>, public PressableDialog {
 public:
  static constexpr const char* kName = "ModesDialog";
  static constexpr const char* kAssetKey = "Prefabs_Modes/ModesDialog";
  static std::shared_ptr<Node> MakeTemplate();
  static void SetScreen(GamePlayDialog* screen);

  void Start() override;
  void OnDestroy() override;
  bool Press(const std::string& name) override;
};

}  // namespace gemglide
