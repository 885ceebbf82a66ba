// B43221Dialog: the offer, while the board is in danger, to split every
// long block of the board for a video (and to hold new rows back for a few
// turns). It is no modal dialog: it slides in under the ready row, where the
// banner was (the banner goes while it is open), and the player keeps
// playing under it. Its warning light pulses until the player answers:
// "ad" locks the board and plays the advert, "close" declines; after a few
// moves without an answer it closes by itself.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Node;

class B43221Dialog : public ComponentOf<B43221Dialog>, public PressableDialog {
 public:
  static constexpr const char* kName = "B43221Dialog";
  static constexpr float SlideTime = 0.5f;
  static constexpr float PulseTime = 1.0f;
  static constexpr float ContentScale = 2.0f;
  static constexpr float WarningLowAlpha = 100.0f / 255.0f;
  static std::shared_ptr<Node> MakeTemplate();
  static void SetScreen(GamePlayDialog* screen);

  Node* content = nullptr;
  Node* warningImg = nullptr;

  // Shown: the banner goes, the move count starts, the panel slides in and
  // the warning starts pulsing.
  void Start() override;
  // After every move: closes the offer once enough moves went unanswered.
  void CheckRemove();
  // "ad" (only while the board takes moves) or "close".
  void OnBtnClk(const std::string& btnType);
  bool Press(const std::string& name) override;
  int StartSlideNumber() const { return _startSlideNumber; }

 private:
  int _startSlideNumber = -1;
  bool _closed = false;
};

}  // namespace gemglide
