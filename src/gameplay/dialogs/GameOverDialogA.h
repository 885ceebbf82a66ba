// GameOverDialogA: the game-over board of the looks other than "3" — the
// score counted up, the best score, a star rating for the game and, with
// achievements on, the board of five counters with the share of players
// this game beat. The play-again button fades in when both the stars and
// the achievement board are done.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Label;
class Node;

class GameOverDialogA : public ComponentOf<GameOverDialogA>, public PressableDialog {
 public:
  // Opened under the same name as the other look's board.
  static constexpr const char* kName = "GameOverDialog";
  static constexpr int kAchievementRows = 5;
  static std::shared_ptr<Node> MakeTemplate();
  static void SetScreen(GamePlayDialog* screen);

  Label* curScore = nullptr;
  Label* bestScore = nullptr;
  Label* newBestScore = nullptr;
  Node* achievementGroup = nullptr;
  Node* btnAgain = nullptr;
  // The star row (a copy of the dog group template) goes under groupObj.
  Node* groupObj = nullptr;
  std::shared_ptr<Node> dogGroup;

  void Start() override;
  void OnBtnClk(const std::string& btnType);
  bool Press(const std::string& name) override;

  int StarsShown() const { return _stars; }
  bool AgainShown() const;
  // The text of an achievement row's value and percent ("" when hidden).
  std::string RowValue(int row) const;
  std::string RowPercent(int row) const;

 private:
  void ShowStars();
  void BuildAchievementBoard();
  void ShowPlayAgainBtn();

  bool _starEffEnd = false;
  bool _aEnd = false;
  int _stars = 0;
  // Its parts are its own only once it has started (until then they are
  // the template's).
  bool _started = false;
};

}  // namespace gemglide
