/*
 * Runs a count-down on a node: StartCountDown sets the start value and, after the rise delay,
 * enters Tick, which shows the number, pulses it and schedules itself a second later until zero
 * has been shown. ShowNum turns the number into one or two digit pictures. The state lives in
 * _remainingTime, and numSpriteFrames must be filled before the start.
 */
#include "presentation/effects/SpecialEffGoldCountDown.h"

#include "data/Constant.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Tweens.h"

namespace gemglide {

namespace {

constexpr float kTick = 1.0f;
constexpr float kPulse = 0.5f;
constexpr float kPulseLow = 0.45f;
constexpr int kTens = 10;

void ShowDigit(Node* node, const std::shared_ptr<Sprite>& sprite, float x) {
  if (!node) return;
  node->SetActive(true);
  node->position = {x, 0.0f};
  if (auto* image = node->GetComponent<Image>()) {
    image->sprite = sprite;
    image->SetNativeSize();
  }
}

}  // namespace

void SpecialEffGoldCountDown::StartCountDown() {
  _remainingTime = Constant::SpecialGoldCountDownNum;
  ShowNum();
  Delay::Run([this] { Tick(); }, Constant::UpAnimTime, &GetNode());
}

void SpecialEffGoldCountDown::ShowNum() {
  const int n = _remainingTime < 0 ? 0 : _remainingTime;
  _shown = n;
  Node& node = GetNode();
  Node* num1 = node.Find("num1");
  Node* num2 = node.Find("num2");
  const auto digit = [this](int d) { return numSpriteFrames[static_cast<std::size_t>(d % kTens)]; };
  if (n >= kTens) {
    ShowDigit(num1, digit(n / kTens % kTens), -OnesX);
    ShowDigit(num2, digit(n % kTens), OnesX);
  } else {
    if (num1) num1->SetActive(false);
    ShowDigit(num2, digit(n), 0.0f);
  }
}

void SpecialEffGoldCountDown::Tick() {
  ShowNum();
  Node& node = GetNode();
  // Two soft pulses make the second.
  auto pulse = Tweens::MakeSequence();
  std::weak_ptr<Node> weak = node.weak_from_this();
  for (int i = 0; i < 2; ++i) {
    pulse->AppendCallback([weak] {
      const auto n = weak.lock();
      auto* group = n ? n->GetComponent<CanvasGroup>() : nullptr;
      if (group) group->alpha = kPulseLow;
    });
    pulse->Append(Tweens::Fade(node, 1.0f, kPulse));
  }
  Delay::Run(
      [this] {
        // Tested before the decrement, so 0 also stays for a full second: a start value of 3 shows
        // 3, 2, 1, 0 and ends four seconds after the first Tick.
        if (_remainingTime <= 0) {
          // Moved to a local first because Destroy may take this component, and the callback with
          // it.
          auto end = std::move(onEnd);
          GetNode().Destroy();
          if (end) end();
          return;
        }
        _remainingTime -= 1;
        Tick();
      },
      kTick, &node);
}

}  // namespace gemglide
