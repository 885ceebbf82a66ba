// ScoreGroup: the panel above the board — current score, best score, level
// caption and the progress bar towards the next level — with its new-best
// look once the score beats the stored best (from 100 points on).
#pragma once

#include <memory>

#include "engine/Component.h"

namespace gemglide {

class Label;
class Node;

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

  // The caption follows the level words that start-up chose.
  void Start() override;
  void ResetScoreUi();
  void UpdateScoreUi(bool showEff);
  void CheckBarProgress();

  int OldLevel() const { return _oldLevel; }

 private:
  void SetBar(float share);
  void UpdateProgress(bool showEff, int score);

  int _oldLevel = 1;
};

}  // namespace gemglide
