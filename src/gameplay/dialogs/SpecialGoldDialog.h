// SpecialGoldDialog: the offer, when a gold block is cleared, to watch an
// advert for the gold effect (every block of one colour cleared with it).
//
// The paused clear waits for the answer: "playOn" plays the advert and
// replays the clear with the gold effect if it paid out, "close" (or no
// advert to show) replays it with the gold block turned ordinary. The panel
// grows out of the gold block; in look "3" it shows a looping demonstration
// of the effect instead of its plain text.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math2D.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Node;

class SpecialGoldDialog : public ComponentOf<SpecialGoldDialog>, public PressableDialog {
 public:
  static constexpr const char* kName = "SpecialGoldDialog";
  static constexpr float GrowTime = 0.5f;
  static constexpr float DemoPeriod = 4.0f;
  static std::shared_ptr<Node> MakeTemplate();
  static void SetScreen(GamePlayDialog* screen);

  Node* content = nullptr;  // holds "bg" and "animContent"

  void Start() override;
  // Shows the offer growing out of pos (the gold block, in board units).
  void StartShow(Vec2 pos);
  void OnBtnClk(const std::string& btnType);
  bool Press(const std::string& name) override;

 private:
  void PlayDemo();
  void BurstDemoCells(Node& anim);
  bool _answered = false;
};

}  // namespace gemglide
