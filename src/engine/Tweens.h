// Tweens: makes the game's tweens and advances them every frame.
//
// A tween starts playing when it is made (after its delay) and is advanced in
// the frame's advance phase, by game time or, when marked unscaled, by real
// time. Tweens are grouped by id so that a looping effect can be stopped as a
// whole; killing leaves every target where it stands. Static like the rest of
// the process-wide state; ResetState() for test fixtures.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Math2D.h"
#include "engine/Tween.h"

namespace gemglide {

class Node;

class Tweens {
 public:
  // Local position, both axes or one.
  static std::shared_ptr<Tween> Move(Node& node, Vec2 to, float duration);
  static std::shared_ptr<Tween> MoveX(Node& node, float x, float duration);
  static std::shared_ptr<Tween> MoveY(Node& node, float y, float duration);
  // Along a cubic Bezier curve from the node's position through control
  // points c1, c2 to end.
  static std::shared_ptr<Tween> Path(Node& node, Vec2 c1, Vec2 c2, Vec2 end, float duration);
  static std::shared_ptr<Tween> Scale(Node& node, Vec2 to, float duration);
  static std::shared_ptr<Tween> Scale(Node& node, float to, float duration) { return Scale(node, Vec2{to, to}, duration); }
  // Rotation about z, in degrees.
  static std::shared_ptr<Tween> Rotate(Node& node, float degrees, float duration);
  // Opacity: of the node's opacity group when it has one, else of its image
  // or label colour.
  static std::shared_ptr<Tween> Fade(Node& node, float alpha, float duration);
  // Any number: setter receives the value from `from` to `to`.
  static std::shared_ptr<Tween> Value(float from, float to, float duration, std::function<void(float)> setter);
  static std::shared_ptr<Sequence> MakeSequence();

  // Advances every playing tween (called once per frame by the frame loop).
  static void Advance(float deltaTime, float unscaledDeltaTime);
  // Kills every tween of the group where it stands (or completes it first);
  // returns how many were killed.
  static int Kill(const std::string& id, bool complete = false);
  static int KillTarget(const Node& node, bool complete = false);
  static int PlayingCount();
  static void ResetState();

 private:
  static void Add(const std::shared_ptr<Tween>& tween);
};

}  // namespace gemglide
