// RateDialog: asks the player for a star rating, in the looks other than
// "3", when the rating prompt is due.
//
// A pointing hand sweeps over the five stars, lighting them as it passes,
// until the player picks a number of stars; the face above follows the
// choice. "rate" before a choice only asks for one (a toast); with a choice
// it records the rating, thanks the player (five stars go to the store page
// instead) and the prompt never shows again. "noThx" records a rating of 0.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class Node;
class Sprite;

class RateDialog : public ComponentOf<RateDialog>, public PressableDialog {
 public:
  static constexpr const char* kName = "RateDialog";
  static constexpr int StarCount = 5;
  static constexpr float HandSweepTime = 1.3f;
  // A star lights this far before the pointer reaches its left edge.
  static constexpr float StarLead = 20.0f;
  static constexpr const char* CompleteToast = "Please complete the rating!";
  static constexpr const char* ThanksToast = "Thank you for your rating!";
  static std::shared_ptr<Node> MakeTemplate();

  std::array<Node*, StarCount> stars{};
  Node* emoji = nullptr;
  std::array<std::shared_ptr<Sprite>, StarCount> emojiSpriteFrames{};
  Node* hand = nullptr;

  void Start() override;
  // While the pointer shows, the choice follows it.
  void Update(float deltaTime) override;
  // Lights the stars up to the pointer at posX and shows their face.
  void CheckStar(float posX);
  void OnBtnClk(const std::string& btnType);
  bool Press(const std::string& name) override;
  int StarNum() const { return _starNum; }

 private:
  void Record(int stars) const;
  int _starNum = 1;
};

}  // namespace gemglide
