// SecondChanceDialog: the offer, after a lost game, to play on by watching a
// rewarded advert. It counts five down; declining or letting the count run
// out ends the game. Scene version "3" runs its count-down animation after a
// pause, ticking with each number; the other looks drop the panel in and
// pop each number in turn.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Label;
class Node;

class SecondChanceDialog : public ComponentOf<SecondChanceDialog>, public PressableDialog {
 public:
  static constexpr const char* kName = "SecondChanceDialog";
  static constexpr int kCountdownSeconds = 5;
  static std::shared_ptr<Node> MakeTemplate();
  static void SetScreen(GamePlayDialog* screen);

  Node* content = nullptr;
  Label* curScore = nullptr;
  Label* countDown = nullptr;
  Node* btnNoThx = nullptr;

  void Start() override;
  void OnDestroy() override;
  // "playOn" or "noThx".
  void OnBtnClk(const std::string& btnType);
  int RemainTime() const { return _remainTime; }
  bool Press(const std::string& name) override;

 private:
  void StartShadowCountDown(int digits);
  void StartDropIn();
  void Tick();
  int _remainTime = kCountdownSeconds;
  bool _answered = false;
};

}  // namespace gemglide
