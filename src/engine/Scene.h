// Scene: the loaded scene and the objects that outlive scene changes.
//
// The game has one scene at a time (the loader, then the game scene) under
// Root(), plus Persistent() for objects marked to survive loads (the
// single-instance components, the task executor). The frame loop runs each
// phase over both; Find looks an object up by name as the game's start-up
// does. Static, with ResetState() for test fixtures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Math2D.h"
#include "engine/Viewport.h"

namespace gemglide {

class Node;
class Renderer;

class Scene {
 public:
  static Node& Root();
  static Node& Persistent();
  // Replaces the loaded scene with root (the old scene's objects are
  // destroyed). The root sits at the canvas centre.
  static void Load(std::shared_ptr<Node> root);
  // Keeps node across scene loads.
  static void DontDestroyOnLoad(Node& node);

  // The first active object with this name, in the scene then among the
  // persistent objects; nullptr when there is none.
  static Node* Find(const std::string& name);

  static void Update(float deltaTime);
  static void Animate(float deltaTime, float unscaledDeltaTime);
  static void LateUpdate(float deltaTime);
  static void Draw(Renderer& renderer);
  // Tells every component of active objects that the app was paused
  // (went to the background) or resumed.
  static void NotifyApplicationPause(bool paused);

  // The viewport the last frame was drawn with (screen size and letterbox).
  static const Viewport& CurrentViewport();
  static void SetViewport(const Viewport& viewport);
  // Touch targets under a screen point (pixels, y up), topmost first.
  static std::vector<Node*> HitTest(Vec2 screenPoint);
  static std::vector<Node*> HitTestCanvas(Vec2 canvasPoint);

  static void ResetState();
};

}  // namespace gemglide
