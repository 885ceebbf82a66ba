#include "presentation/effects/IceTip.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "input/TouchFinger.h"
#include "input/TouchManager.h"
#include "presentation/BlockItem.h"
#include "presentation/TouchTarget.h"

namespace gemglide {

namespace {

// The frame is this much larger than the block it points at.
constexpr float kFrameMargin = 10.0f;
// Below this height the text goes above the block to stay on screen.
constexpr float kLowBlockY = -100.0f;
// The bubble stays this far inside the canvas's half width.
constexpr float kHalfCanvasWidth = 540.0f;
constexpr float kGap = 4.0f;
// Labels draw one line each: longer texts are broken at a space.
constexpr std::size_t kLineChars = 34;
constexpr float kLineOffset = 28.0f;

void SetLine(Node* node, const std::string& text, float y) {
  auto* label = node ? node->GetComponent<Label>() : nullptr;
  if (!label) return;
  label->SetText(text);
  node->position.y = y;
}

}  // namespace

void IceTip::UpdateTip(const BlockItem* blockItem) {
  if (!blockItem) return;
  Node& root = GetNode();
  const Node& item = blockItem->GetNode();
  // The item's rectangle, in the units of the tip's parent.
  const Node* space = root.Parent() ? root.Parent() : &root;
  const Vec2 a = space->CanvasToLocal(item.WorldMatrix().Apply(item.RectMin()));
  const Vec2 b = space->CanvasToLocal(item.WorldMatrix().Apply(item.RectMax()));
  const Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  const Vec2 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
  const Vec2 frameSize{hi.x - lo.x + kFrameMargin, hi.y - lo.y + kFrameMargin};
  root.position = {};
  root.scale = {1.0f, 1.0f};

  if (Node* frame = root.Find("frame")) {
    frame->position = centre;
    frame->size = frameSize;
  }
  const bool low = centre.y < kLowBlockY;
  const float side = low ? 1.0f : -1.0f;  // where the text goes: above or below
  const float frameEdge = centre.y + side * frameSize.y / 2;
  float tailHeight = 0.0f;
  if (Node* arrow = root.Find("arrow")) {
    tailHeight = arrow->size.y;
    arrow->scale = {centre.x < 0.0f ? -1.0f : 1.0f, low ? -1.0f : 1.0f};
    arrow->position = {centre.x, frameEdge + side * (kGap + tailHeight / 2)};
  }
  if (Node* bubble = root.Find("bubble")) {
    const float limit = std::max(0.0f, kHalfCanvasWidth - bubble->size.x / 2);
    bubble->position = {std::clamp(centre.x, -limit, limit),
                        frameEdge + side * (kGap + tailHeight + bubble->size.y / 2 - kGap)};
  }
}

void IceTip::UpdateText(const std::string& text) {
  _text = text;
  std::string first = text, second;
  if (text.size() > kLineChars) {
    // Break at the space nearest the middle, so both lines look balanced.
    const std::size_t middle = text.size() / 2;
    const std::size_t before = text.rfind(' ', middle), after = text.find(' ', middle);
    std::size_t cut = before;
    if (cut == std::string::npos || (after != std::string::npos && after - middle < middle - before)) cut = after;
    if (cut != std::string::npos) {
      first = text.substr(0, cut);
      second = text.substr(cut + 1);
    }
  }
  const bool two = !second.empty();
  SetLine(GetNode().Find("bubble/text"), first, two ? kLineOffset : 0.0f);
  SetLine(GetNode().Find("bubble/text2"), second, -kLineOffset);
}

IceTip::~IceTip() { Unsubscribe(); }

void IceTip::Start() {
  Node* mask = GetNode().Find("mask");
  TouchTarget* target = mask ? mask->GetComponent<TouchTarget>() : nullptr;
  if (!target) return;
  Touchable* touchable = &target->GetTouchable();
  _downToken = TouchManager::OnTouchDown().Subscribe([this, touchable](TouchFinger& finger) {
    if (finger.touchable == touchable) OnMaskClk();
  });
}

void IceTip::Update(float /*deltaTime*/) {
  if (_closing) GetNode().Destroy();
}

void IceTip::OnDestroy() { Unsubscribe(); }

void IceTip::Unsubscribe() {
  if (_downToken) TouchManager::OnTouchDown().Unsubscribe(_downToken);
  _downToken = 0;
}

void IceTip::OnMaskClk() { _closing = true; }

}  // namespace gemglide
