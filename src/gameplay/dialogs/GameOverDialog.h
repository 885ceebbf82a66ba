// GameOverDialog: the board shown when a game has ended in the richest look
// ("3") — the mascot's sad little show, the score counted up from 0 (with
// confetti, rays and a row of stars for a new best), the best score
// (counted up too when this game set it), and the button that starts the
// next game. Opening it banks the best score and deletes the finished
// game's board.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class GamePlayDialog;
class Label;
class Node;

class GameOverDialog : public ComponentOf<GameOverDialog>, public PressableDialog {
 public:
  static constexpr const char* kName = "GameOverDialog";
  // The dialog template built in code.
  static std::shared_ptr<Node> MakeTemplate();

  // The front score texts of the normal and the new-best look (each with
  // the texts layered behind it), the best score, and the parts the board
  // animates.
  Label* curScore = nullptr;
  Label* bestScore = nullptr;
  Label* newBestScore = nullptr;
  Node* btnAgain = nullptr;
  Node* groupObj = nullptr;

  // The play screen the dialog belongs to.
  static void SetScreen(GamePlayDialog* screen);

  void Start() override;
  // The score texts the count runs on, front text last ("scoreBlack" and
  // its children), for the look that shows.
  std::vector<Label*> ScoreLabels() const;
  // The top bar's light comes back when the board goes.
  void OnDestroy() override;
  // "again": close, start a new game, music back on.
  void OnBtnClk(const std::string& btnType);

  bool AgainShown() const;
  bool Press(const std::string& name) override;

 private:
  void ShowAgain();
  void StartMascot();
  // The mascot's sad idle: "GG_daiji" looping, with a sigh every 8 s.
  void MascotSigh();
  void PlaceBestScore();
  void CountScore(int score, bool newBest);
  // Its parts are its own only once it has started (until then they are
  // the template's).
  bool _started = false;
};

}  // namespace gemglide
