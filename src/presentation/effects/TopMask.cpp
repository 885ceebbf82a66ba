/*
 * Drives the light's sweep with three clocks that Animate advances together: the loop, the wait
 * after ShowLight and the time within a sweep. When the loop comes round, ShowSweep turns the
 * sweep time into a position and an alpha. StartShow has to run first, because it records the
 * starting position and sets the loop going.
 */
#include "presentation/effects/TopMask.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/DecorativeMotion.h"

namespace gemglide {

namespace {

constexpr float kLightAlpha = 100.0f / 255.0f;
constexpr float kFadeIn = 1.0f;
constexpr float kFadeOutAt = 2.0f;
constexpr float kFadeOut = 1.0f;

}  // namespace

Node* TopMask::Light() const { return GetNode().Find("lightEff"); }

void TopMask::StartShow() {
  ++_starts;
  if (Node* light = Light()) _originalLightEffPos = light->position;
  _running = true;
  _loopTime = 0.0f;
}

void TopMask::ShowLight() {
  _isHiding = false;
  SetLightActive(true);
  _showWaitTimeOver = false;
  _waitTime = 0.0f;
}

void TopMask::HideLight() {
  _isHiding = true;
  _sweep = -1.0f;
  SetLightActive(false);
}

void TopMask::SetLightActive(bool active) {
  if (Node* light = Light()) light->SetActive(active);
}

void TopMask::Animate(float deltaTime, float) {
  const float step = DecorativeMotion::Step(deltaTime);
  if (step <= 0.0f) return;
  if (!_showWaitTimeOver) {
    _waitTime += step;
    if (_waitTime >= ShowWaitTime) _showWaitTimeOver = true;
  }
  if (_sweep >= 0.0f) {
    _sweep += step;
    ShowSweep();
  }
  if (!_running) return;
  _loopTime += step;
  if (_loopTime < IntervalTime) return;
  _loopTime -= IntervalTime;
  // A turn that falls within the wait is dropped, not postponed: a light switched on at loop time
  // 17 s has waited only 3 s at 20 s, so it sweeps a full interval later.
  if (_isHiding || !_showWaitTimeOver) return;
  _sweep = 0.0f;
  ShowSweep();
}

void TopMask::ShowSweep() {
  Node* light = Light();
  if (!light) return;
  const float t = std::min(_sweep, MoveTime);
  // Travels from the start to its mirror image about x = 0: a start of -300 gives 0 after 1.5 s
  // and 300 after 3 s.
  light->position = {_originalLightEffPos.x + (-2.0f * _originalLightEffPos.x) * (t / MoveTime), _originalLightEffPos.y};
  float alpha = kLightAlpha;
  if (_sweep < kFadeIn) alpha = kLightAlpha * _sweep / kFadeIn;
  if (_sweep > kFadeOutAt) alpha = kLightAlpha * std::max(0.0f, 1.0f - (_sweep - kFadeOutAt) / kFadeOut);
  if (auto* image = light->GetComponent<Image>()) image->color.a = alpha;
  if (_sweep >= MoveTime) _sweep = -1.0f;
}

}  // namespace gemglide
