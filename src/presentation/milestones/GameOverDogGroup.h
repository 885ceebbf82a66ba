// GameOverDogGroup: the star row and caption of the game-over board — one
// to three stars earned by the score, popping in 0.3 s apart, and a caption
// for a normal end or a new best. Tells its owner when the stars are done.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"

namespace gemglide {

class Node;

class GameOverDogGroup : public ComponentOf<GameOverDogGroup> {
 public:
  static constexpr float StarStep = 0.3f;
  static constexpr float EndSettle = 0.01f;
  static constexpr const char* StarAnim = "star";

  // The template: three star slots "star1"-"star3" (each with a skeleton
  // playing "star"), and the captions "textNormal1" and "textNewBest1".
  static std::shared_ptr<Node> MakeTemplate();

  Node* starEff = nullptr;
  Node* _starEff2 = nullptr;
  Node* _starEff3 = nullptr;
  Node* textNormal1 = nullptr;
  Node* textNewBest1 = nullptr;

  // "normal" or "newBest"; only the older looks ("1", "2") show a caption.
  void SetText(const std::string& textType);
  void ShowStarEff(int starNum);
  void SetEndCallback(std::function<void()> act) { _endCallback = std::move(act); }

 private:
  // A copy looks its parts up again (the copied pointers are the template's).
  void FindParts();
  void PlayStar(Node* star);

  std::function<void()> _endCallback;
};

}  // namespace gemglide
