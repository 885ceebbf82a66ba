// Scenes: the two scenes of the game, built in code — the loader screen and
// the game scene — and the preparation that runs while the loader shows.
//
// The loader screen is deliberately tiny (a title and a progress bar) so the
// first frame appears at once; the game scene's art and the balance tables
// are made during the loader's minimum time. The game scene holds the
// objects start-up looks up by name ("GamePlayDialog", "CanvasDialogGroup",
// the top bar, the board) and, until the play screen exists, shows the empty
// board in its frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/TaskResult.h"
#include "engine/SceneLoader.h"

namespace gemglide {

class Node;

struct GameSceneSettings {
  std::string sceneVersion = "3";
  float loadTime = 1.5f;
  // The loader paints all the art ahead (see LoaderScript).
  bool makeArtAhead = false;
  // Test mode of the consent flow (forget the answer at every start).
  bool consentTestMode = false;
  // The upgrade window to show once the game is on screen ("" none; see
  // Upgrade::showOnStart).
  std::string showUpgrade;
  // Receives the outcome of loading the balance tables.
  std::function<void(const TaskResult&)> tablesDone;
};

class Scenes {
 public:
  // The loader scene; its LoaderScript starts the game scene's load.
  static std::shared_ptr<Node> BuildLoader(const GameSceneSettings& settings);
  static std::shared_ptr<Node> BuildGame(const GameSceneSettings& settings);
  // The steps run while the loader shows: the balance tables (tablesDone
  // receives their outcome) and the art of the first game screen.
  static std::vector<SceneLoadStep> GamePreparation(std::function<void(const TaskResult&)> tablesDone);
  static std::shared_ptr<SceneLoadOperation> LoadGame(const GameSceneSettings& settings);
};

}  // namespace gemglide
