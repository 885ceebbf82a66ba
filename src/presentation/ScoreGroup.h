// ScoreGroup: the panel above the board — current score, best score, level
// caption and the progress bar towards the next level — with its new-best
// look once the score beats the stored best (from 100 points on).
//
// The panel reads the profile and the level tables on every refresh rather
// than keeping its own copy of the score, so a refresh after any change
// (scoring, a reset, a resumed game) shows the truth. With effects the
// numbers count up; the progress text doubles as the count's state (the
// number before "/" is where the last count stopped), so a refresh that
// comes while a count runs simply carries on from what is shown. Effect
// steps that outlive the panel are tied to its node and dropped with it.
#pragma once

#include <functional>
#include <memory>

#include "engine/Component.h"

namespace gemglide {

class Label;
class Node;

class EffectController;

class ScoreGroup : public ComponentOf<ScoreGroup> {
 public:
  // The panel built in code: the node tree with this component on its root.
  static std::shared_ptr<Node> MakePanel();

  Node* groupNormal = nullptr;
  Node* groupNewBest = nullptr;
  Node* groupBest = nullptr;
  Label* textNormal = nullptr;
  Label* textNewBest = nullptr;
  Label* textBest = nullptr;
  Label* textLevel = nullptr;
  Label* textProgress = nullptr;
  Node* barProgress = nullptr;
  // The play screen's effect sequencer, for the new-best effects; none
  // shows without one.
  EffectController* effects = nullptr;

  // The caption follows the level words that start-up chose; the richest
  // look ("3") has a taller bar and keeps its new-best burst hidden until
  // the best is beaten.
  void Start() override;
  void ResetScoreUi();
  void UpdateScoreUi(bool showEff);
  // In look "1" the best score's flags stand just left of its digits.
  void UpdateFlagPos();
  // In look "3" the bar never looks empty: it is at least a sliver wide.
  void CheckBarProgress();

  int OldLevel() const { return _oldLevel; }
  int BarProgressHeight() const { return _barProgressHeight; }

  static constexpr int BarHeight = 22;
  static constexpr int BarHeightTall = 40;

 private:
  void SetBar(float share);
  void UpdateScores(bool showEff, bool switchedOnNow, int score, int shownBest);
  // The burst of look "3" the moment the best is beaten.
  void ShowNewBestBurst();
  void UpdateProgress(bool showEff, int score);
  // Counts the progress text to `to`, showing v + "/" + of and the bar's
  // share at every step, then runs `then`; when the text already shows `to`
  // it shows the end state and runs `then` at once.
  void CountProgress(int to, float time, int of, std::function<void()> then = nullptr);

  int _oldLevel = 1;
  int _barProgressHeight = BarHeight;
};

}  // namespace gemglide
