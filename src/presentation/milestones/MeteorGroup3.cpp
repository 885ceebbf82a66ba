/*
 * Flies one node along a straight diagonal, over and over. Begin draws a flight and stores its
 * start, displacement and duration; Animate adds elapsed time, places the node by the share of the
 * duration gone and calls Begin again once it is used up. Start runs Begin first, so the path is
 * set before Animate reads it.
 */
#include "presentation/milestones/MeteorGroup3.h"

#include <cmath>

#include "data/Constant.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Viewport.h"
#include "engine/DecorativeMotion.h"

namespace gemglide {

namespace {

constexpr int kSizeMin = 1, kSizeMax = 100;
constexpr float kSizeShare = 0.8f, kSizeBase = 0.2f;
constexpr float kDimBelow = 0.6f;
constexpr int kDimAlpha = 20, kBrightAlpha = 50, kAlphaSpread = 30;
constexpr int kFromAbove = 1, kFromRight = 2;
constexpr float kOutside = 100.0f;
constexpr int kSpeedMin = 100, kSpeedMax = 300;

}  // namespace

void MeteorGroup3::Begin() {
  const int w = static_cast<int>(Constant::ScreenWidth > 0.0f ? Constant::ScreenWidth : Viewport::CanvasWidth);
  const int h = static_cast<int>(Constant::ScreenHeight > 0.0f ? Constant::ScreenHeight : Viewport::CanvasHeight);
  const float a = static_cast<float>(Draw(kSizeMin, kSizeMax)) / 100.0f * kSizeShare + kSizeBase;
  const int b = a < kDimBelow ? kDimAlpha : kBrightAlpha;
  const float alpha = static_cast<float>(Draw(b, b + kAlphaSpread)) / 100.0f;
  float x = 0.0f, y = 0.0f;
  if (Draw(kFromAbove, kFromRight) == kFromAbove) {
    x = static_cast<float>(Draw(-w / 4, w / 2)) + kOutside;
    y = static_cast<float>(h / 2) + kOutside;
  } else {
    x = static_cast<float>(w / 2) + kOutside;
    y = static_cast<float>(Draw(-h / 4, h / 2)) + kOutside;
  }
  // Both axes move by f, so the path runs at 45 degrees and ends 100 units beyond the left edge:
  // with w = 1080 an entry at x = 640 gives f = 1280 and an end at -640.
  const float f = x + static_cast<float>(w / 2) + kOutside;
  _from = {x, y};
  _by = {-f, -f};
  // The 0.01 floor keeps Animate's division by _duration away from zero.
  _duration = std::max(_by.Length() / static_cast<float>(Draw(kSpeedMin, kSpeedMax)), 0.01f);
  _time = 0.0f;
  if (!meteorEff) return;
  meteorEff->scale = {a, a};
  meteorEff->position = _from;
  if (auto* image = meteorEff->GetComponent<Image>()) image->color.a = alpha;
}

void MeteorGroup3::Animate(float deltaTime, float) {
  if (!meteorEff) return;
  _time += DecorativeMotion::Step(deltaTime);
  if (_time >= _duration) {
    Begin();
    return;
  }
  meteorEff->position = _from + _by * (_time / _duration);
}

}  // namespace gemglide
