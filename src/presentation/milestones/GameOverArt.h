// GameOverArt: the animated pieces of the richest look's game-over board —
// the new-best decorations "HG1" (confetti: "animation6" once, then
// "animation4") and "HG2" (rays: "animation7" once, then "animation3"), the
// star rows "xing_3" and "xing_5", the board's own "GameOverScore" (a flash
// behind the score), and the play-again button's "btnPlayAgain" (it pops
// in) and "btnPlayAgainBreath" (it breathes).
#pragma once

#include <memory>

namespace gemglide {

class Node;
struct SkeletonData;

class GameOverArt {
 public:
  static constexpr const char* ScoreAnim = "GameOverScore";
  static constexpr const char* ButtonPopAnim = "btnPlayAgain";
  static constexpr const char* ButtonBreathAnim = "btnPlayAgainBreath";

  static std::shared_ptr<Node> MakeHG1();
  static std::shared_ptr<Node> MakeHG2();
  // A row of `count` stars.
  static std::shared_ptr<Node> MakeStarRow(const char* name, int count);
  // The board's skeleton: the bone "scoreFlash" at the score, playing
  // "GameOverScore".
  static std::shared_ptr<const SkeletonData> BoardSkeleton();
  // The button's skeleton: a glow "shine" behind it, for its two animations.
  static std::shared_ptr<const SkeletonData> ButtonSkeleton();
};

}  // namespace gemglide
