// SceneInit: the game scene's start-up object. When the game screen is
// created it initialises the game's static state in a fixed order: frame
// rate, shared state, scene version, mascot resources, profile, audio, dialog
// root, cell size, drag scale, empty-cell table, level texts and the
// per-version switches.
//
// The steps that belong to layers built above the shell's foundations (the
// play screen, the effect sequencer, the profile, the audio manager, the
// dialog manager) are reached through StartupSteps, which the program fills
// in; a step left empty is skipped. That keeps the order in one place and
// testable on its own.
#pragma once

#include <functional>
#include <string>

#include "data/Constant.h"
#include "engine/Component.h"

namespace gemglide {

class Node;
class CanvasScaler;

// The parts of start-up that other layers provide.
struct StartupSteps {
  // Constant.InitData: the stored attribution flags and per-game counters
  // (the shell finds the "GamePlayDialog" object and passes it on).
  std::function<void()> loadStoredRecords;
  std::function<void(Node* gamePlayDialog)> takeScreenComponents;
  std::function<void()> loadMascotResources;  // EffectController.LoadResAsync_manRes
  std::function<void()> playerInitData;        // Player.InitData
  std::function<void(Node* gamePlayDialog)> audioInitData;  // ManagerAudio.InitData
  std::function<void(Node* root)> setDialogRoot;            // ManagerDialog.rootNode
  // Last: the tunables this run sets by hand, over what start-up chose.
  std::function<void()> overrideTunables;
  // Then, with every setting in place: makes ahead what effects would
  // otherwise make the first time they show.
  std::function<void()> makeTemplatesAhead;
};

class SceneInit : public ComponentOf<SceneInit> {
 public:
  // Set in the scene.
  std::string sceneVersion = "3";
  int emptyBlock1 = 6;
  int emptyBlock2 = 3;
  int emptyBlock3 = 2;
  CanvasScaler* scaler = nullptr;

  static void SetSteps(StartupSteps steps);
  static StartupSteps& Steps();

  // Runs the start-up sequence once, when the game scene has been loaded and
  // before any of its objects updates.
  void Start() override;

  // The steps, callable on their own.
  void SetBlockGroup() const;
  void UpdateDragDelta(int screenWidth, int screenHeight) const;
  void SetDifficulty() const;
  static void SetLevelText();
  void ApplyVersionSwitches() const;

  // The empty-cell table for weights e1, e2, e3.
  static EmptyBlockRateTable EmptyBlockRates(int e1, int e2, int e3);

  // The cell size of the presentation variants "1" to "3".
  static constexpr int VersionBlockSize = 116;
  // How much taller than the reference a screen must be to count as tall.
  static constexpr float TallScreenMargin = 0.1f;
};

// Constant.InitData: stored records and the play screen's components.
void InitSharedState();

}  // namespace gemglide
