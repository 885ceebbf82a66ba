// SceneLoader: loads the next scene in the background while the current one
// keeps running, with activation held back until the caller allows it — the
// loader screen fills its bar while the game scene is prepared.
//
// A load is a list of preparation steps (drawing art, reading tables) run in
// the task phase, one per frame; a step that returns false is waiting (for
// tables to arrive, say) and runs again next frame. Then the scene is built. Progress
// climbs to 0.9 as the steps finish and stays there until activation is
// allowed; the new scene then replaces the old one and progress is 1.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace gemglide {

class Node;

using SceneLoadStep = std::function<bool()>;

class SceneLoadOperation {
 public:
  bool allowSceneActivation = false;
  // Progress at which a load waits for activation.
  static constexpr float ReadyProgress = 0.9f;

  float Progress() const;
  bool IsDone() const { return _done; }

 private:
  friend class SceneLoader;
  std::vector<SceneLoadStep> _steps;
  std::function<std::shared_ptr<Node>()> _build;
  std::size_t _next = 0;
  bool _done = false;
};

class SceneLoader {
 public:
  static std::shared_ptr<SceneLoadOperation> LoadAsync(std::vector<SceneLoadStep> steps,
                                                       std::function<std::shared_ptr<Node>()> build);
  // Runs the next step of the load in progress, or activates it when it is
  // ready and allowed (called once per frame by the frame loop).
  static void Advance();
  static void ResetState();
};

}  // namespace gemglide
