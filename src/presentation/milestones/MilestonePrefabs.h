// MilestonePrefabs: the templates and pictures of the milestones and the
// living background — the tiles of the board's build-up and its frame, the
// three level-up banners, the new-best banner, the board frame's flash, the
// game-over star row, the night skies and moons by level, the shooting
// stars, the top bar's mask and light, and the mascot's placeholder.
//
// The templates the richer looks load by key are registered by RegisterAll;
// the rest would come from the screen layout and are asked for with the
// Make functions. Every template holds the children and animations that the
// sequencer and the components address by name.
#pragma once

#include <array>
#include <memory>
#include <vector>

namespace gemglide {

class Node;
class Sprite;
struct SkeletonData;

class MilestonePrefabs {
 public:
  static constexpr const char* BoardEffItem3 = "Prefabs_Scene3/BoardEffItem";
  static constexpr const char* LevelUpEff2 = "Prefabs_Scene2/LevelUpEff";
  static constexpr const char* LevelUpEff3 = "Prefabs_Scene3/LevelUpEff";
  static constexpr const char* NewBestEff2 = "Prefabs_Scene2/NewBestEff";
  static constexpr const char* BoardFrameSkeleton = "Skeleton/BoardFrame";

  static constexpr const char* StartAnim = "newAnimation";
  static constexpr const char* LvAnim = "lv";
  static constexpr const char* LevelUpAnim3 = "levelUp";
  static constexpr const char* LevelUpTextAnim = "levelUpEff";
  static constexpr const char* NewBestAnim = "new_best_score";
  static constexpr const char* FrameFlashAnim = "newAnimation";

  static void RegisterAll();
  static void EnsureRegistered();

  // A one-cell tile of the build-up (pivot at its lower-left corner).
  static std::shared_ptr<Node> MakeBoardTile(bool rich);
  // The start's board-frame skeleton ("newAnimation").
  static std::shared_ptr<Node> MakeBoardEff();
  // Level-up banners: "lv", "num1", "num2" skeletons (looks "1" and, with
  // alt, "2"); digit images "num", "num1" under "digits" with the banner's
  // "levelUp" (look "3"); a caption "eff" playing "levelUpEff" (the others).
  static std::shared_ptr<Node> MakeLevelUpEffDigits(bool alt);
  static std::shared_ptr<Node> MakeLevelUpEff3();
  static std::shared_ptr<Node> MakeLevelUpEffText();
  // The new-best banner ("new_best_score").
  static std::shared_ptr<Node> MakeNewBestEff(bool sceneTwo);
  // The board frame's flash ("newAnimation") with its sparkles "zhashan1".
  static std::shared_ptr<Node> MakeBoardFrameEff();
  // Three star slots "star1"-"star3" playing "star", the captions
  // "textNormal1" and "textNewBest1".
  static std::shared_ptr<Node> MakeStarRow();

  // The sky by level and the moon by level (each list cycles on its own).
  static std::vector<std::shared_ptr<Sprite>> MakeSkies();
  static std::vector<std::shared_ptr<Sprite>> MakeMoons();
  // A shooting star pointing along +x (its tail behind it).
  static std::shared_ptr<Sprite> MakeMeteorSprite();
  // The mask over the top bar, with its light "lightEff".
  static std::shared_ptr<Node> MakeTopMask();
  // What the mascot's slot shows until the mascot is built.
  static std::shared_ptr<Node> MakeManDefault();
};

}  // namespace gemglide
