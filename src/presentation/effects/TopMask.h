// TopMask: the darkened top bar of scene version "3" and the light that
// sweeps across it every 20 s. Dialogs that cover the screen switch the
// light off while they are open and on again when they close; a light just
// switched on waits 5 s before it sweeps again.
//
// The sweep is a decorative loop: it runs on its own clock, which rests with
// DecorativeMotion, so a paused sweep holds where it is.
#pragma once

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace gemglide {

class Node;

class TopMask : public ComponentOf<TopMask> {
 public:
  static constexpr float ShowWaitTime = 5.0f;
  static constexpr float IntervalTime = 20.0f;
  static constexpr float MoveTime = 3.0f;

  // Remembers where the light starts and starts (or restarts) the loop.
  void StartShow();
  void ShowLight();
  void HideLight();
  bool IsHiding() const { return _isHiding; }
  int StartCount() const { return _starts; }
  // Seconds into the running sweep, or a negative number between sweeps.
  float SweepTime() const { return _sweep; }

  void Animate(float deltaTime, float unscaledDeltaTime) override;

 private:
  Node* Light() const;
  void SetLightActive(bool active);
  void ShowSweep();

  bool _isHiding = false;
  bool _showWaitTimeOver = true;
  bool _running = false;
  int _starts = 0;
  float _loopTime = 0.0f;
  float _waitTime = 0.0f;
  float _sweep = -1.0f;
  Vec2 _originalLightEffPos;
};

}  // namespace gemglide
