// Score and combo effects: the small pop-up over a cleared block, the
// pop-up with the score of a whole clear pass, and the combo banner.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/Constant.h"
#include "data/Tools.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Skeleton.h"
#include "engine/Tweens.h"
#include "presentation/effects/EffectController.h"

namespace gemglide {

namespace {

constexpr float kScoreStartDelay = 0.3f;
constexpr float kComboStartDelay = 0.5f;
// Scene version "3" score pop-up geometry.
constexpr float kGlyphWidth = 94.0f;
constexpr float kGlyphHeight = 110.0f;
constexpr float kLightExtraWidth = 100.0f;
constexpr float kLightHeight = 240.0f;
constexpr float kSpacerWidth = 20.0f;
constexpr float kSpacerHeight = 100.0f;
constexpr float kScoreScale3 = 0.8f;
// Index of the multiplication sign in _scoreGlyphs, right behind the digits 0 to 9.
constexpr int kTimesGlyph = 10;
// Combo banner geometry of scene version "3".
constexpr Vec2 kComboPos3{5.0f, 100.0f};
constexpr Vec2 kComboPos{0.0f, 100.0f};
constexpr Vec2 kComboBoxOne{580.0f, 200.0f};
constexpr Vec2 kComboBoxTwo{640.0f, 200.0f};
constexpr float kComboBoxTwoX = 25.0f;
constexpr float kComboDigitX = 170.0f;
constexpr float kComboSecondDigitX = 250.0f;
// The banner shows two digits; longer streaks show 99.
constexpr int kMaxComboShown = 99;
// Frozen multipliers beyond this are shown capped (2^62 still fits).
constexpr int kMaxFrozenPower = 62;
// Pop-up timings of the text looks.
constexpr float kPassGrowTime = 0.8f;
constexpr float kPassFadeDelay = 0.2f;
constexpr float kPassFadeTime = 0.5f;
constexpr float kBlockPopScale = 0.4f;
constexpr float kBlockPopGrow = 0.1f;
constexpr float kBlockPopFadeDelay = 0.2f;
constexpr float kBlockPopFadeTime = 0.3f;
constexpr float kComboHold = 0.5f;
constexpr float kComboFadeTime = 0.3f;
constexpr float kComboGrowOut = 1.5f;
constexpr float kComboGrowOutTime = 0.31f;

// Works on a CanvasGroup only; a node without one keeps its alpha.
void SetAlpha(Node& node, float alpha) {
  if (auto* group = node.GetComponent<CanvasGroup>()) group->alpha = alpha;
}

void SetText(Node& popUp, const std::string& text) {
  Node* node = popUp.Find("text");
  if (auto* label = node ? node->GetComponent<Label>() : nullptr) label->SetText(text);
}

// An empty sprite is still assigned, which clears the digit, but the node then keeps its former
// size because there is no native size to take.
void SetDigit(Node* node, const std::shared_ptr<Sprite>& sprite) {
  auto* image = node ? node->GetComponent<Image>() : nullptr;
  if (!image) return;
  image->sprite = sprite;
  if (sprite) image->SetNativeSize();
}

// The scene-3 pop-ups animate themselves; the sequencer fades them at the end.
void PlayPopUp(Node& popUp, const char* animation) {
  // A pooled pop-up ended its last use faded out, so it has to be made visible again before the
  // animation starts.
  SetAlpha(popUp, 1.0f);
  Tweens::KillTarget(popUp);
  if (auto* anim = popUp.GetComponent<SkeletonAnimation>()) anim->SetAnimation(0, animation, false);
  Tweens::Fade(popUp, 0.0f, EffectPrefabs::PopUpFadeTime)->SetDelay(EffectPrefabs::PopUpFadeStart);
}

}  // namespace

// Grows the node from the scale it was placed with, waits, fades it and returns it to the pool.
// Callers place it at scale 0 so that it springs up from nothing. The pool is held by reference
// until the end of the sequence, so it must be one that lives as long as the controller.
void EffectController::PopAndFade(const std::shared_ptr<Node>& obj, ObjectPool& pool, float growDelay, float scaleTo,
                                  float growTime, float fadeDelay, float fadeTime) {
  SetAlpha(*obj, 1.0f);
  auto sequence = Tweens::MakeSequence();
  sequence->Append(Tweens::Scale(*obj, scaleTo, growTime)->SetEase(Ease::OutBack).SetDelay(growDelay));
  sequence->Append(Tweens::Fade(*obj, 0.0f, fadeTime)->SetDelay(fadeDelay));
  const auto self = Self();
  sequence->AppendCallback([self, &pool, obj] {
    if (!Gone(self)) Recycle(pool, obj);
  });
}

// Length 3 with a unit score of 10 gives 30, or 60 for a special block; without a _unitBlockScore
// callback each unit counts 1. The value is fixed here, before the wait for the template, so a
// later change of the unit score does not alter it.
void EffectController::ShowBlockScorePopUp(Vec2 centre, int length, bool special) {
  const int value = length * (_unitBlockScore ? _unitBlockScore() : 1) * (special ? 2 : 1);
  // Both pools are shared with ShowScoreEff, so every use has to set the text, scale and alpha
  // again.
  ObjectPool& pool = length <= 2 ? _scoreEffPool : _scoreIceEffPool;
  WhenTemplateReady(pool, [this, &pool, centre, value] {
    std::shared_ptr<Node> popUp = pool.Get();
    SetText(*popUp, (Constant::SceneVersion.empty() ? "+" : "") + std::to_string(value));
    PlaceOnLayer(*popUp, centre, 0.0f);
    PopAndFade(popUp, pool, 0.0f, kBlockPopScale, kBlockPopGrow, kBlockPopFadeDelay, kBlockPopFadeTime);
  });
}

// Lays out the score and, with frozen blocks, a multiplication sign and two to the power of
// iceBlockNum. Score 120 with 2 frozen blocks reads 120 x 4: the digits take 3 * 94 = 282, the
// rest adds 2 * 94 + 2 * 20 = 228, so the row is 510 wide and the light 610.
void EffectController::FillScoreGlyphs(Node& popUp, int score, int iceBlockNum) {
  Node* numGroup = popUp.Find("numGroup");
  if (!numGroup) return;
  while (numGroup->ChildCount() > 0) numGroup->Child(0)->Destroy();
  // The row is collected before any node is made, because centring it needs the full width first.
  std::vector<std::pair<std::shared_ptr<Sprite>, Vec2>> row;  // sprite (none: spacer) and size
  auto addDigits = [&](const std::string& digits) {
    for (char c : digits) row.push_back({_scoreGlyphs[static_cast<std::size_t>(c - '0')], {kGlyphWidth, kGlyphHeight}});
  };
  // A negative score shows as 0. This also keeps a minus sign out of addDigits, where it would
  // give an index outside the glyph table.
  const std::string digits = std::to_string(std::max(0, score));
  addDigits(digits);
  float lightWidth = kLightExtraWidth + digits.size() * kGlyphWidth;
  float rowWidth = digits.size() * kGlyphWidth;
  if (iceBlockNum > 0) {
    // Shifts a 64-bit one, since a plain int would overflow from 31 frozen blocks on.
    const std::string times = std::to_string(std::int64_t{1} << std::min(iceBlockNum, kMaxFrozenPower));
    row.push_back({nullptr, {kSpacerWidth, kSpacerHeight}});
    row.push_back({_scoreGlyphs[kTimesGlyph], {kGlyphWidth, kGlyphHeight}});
    row.push_back({nullptr, {kSpacerWidth, kSpacerHeight}});
    addDigits(times);
    // Must match what was pushed above: the sign, the digits of the multiplier and two spacers.
    // Otherwise the row is off centre and the light has the wrong width.
    const float added = (1 + times.size()) * kGlyphWidth + 2 * kSpacerWidth;
    lightWidth += added;
    rowWidth += added;
  }
  if (Node* light = popUp.Find("light")) light->size = {lightWidth, kLightHeight};
  numGroup->size = {rowWidth, kGlyphHeight};
  // x is the left edge of the next piece, while nodes are placed by their centre. In the 510 wide
  // example the first glyph sits at -255 + 47 = -208.
  float x = -rowWidth / 2;
  for (const auto& [sprite, size] : row) {
    Node& glyph = numGroup->AddChild(sprite ? "glyph" : "spacer");
    glyph.size = size;
    glyph.position = {x + size.x / 2, 0.0f};
    x += size.x;
    // Spacers get no image and only take up width. Glyphs must not catch touches, as they lie over
    // the blocks.
    if (sprite) glyph.AddComponent<Image>(sprite).raycastTarget = false;
  }
}

// Runs through three waits in turn: the score group's load, a delay of 0.3 seconds and the
// template. The scene version is read after them, so the look fits the scene at the time of
// showing.
void EffectController::ShowScoreEff(int score, int iceBlockNum) {
  Note("ShowScoreEff", std::to_string(score) + " " + std::to_string(iceBlockNum));
  LoadScoreGroup([this, score, iceBlockNum](const TaskResult&) {
    After(kScoreStartDelay, [this, score, iceBlockNum] {
      const std::string& version = Constant::SceneVersion;
      if (version == "2" && iceBlockNum > 0) {
        WhenTemplateReady(_scoreIceEffPool, [this, score, iceBlockNum] {
          std::shared_ptr<Node> popUp = _scoreIceEffPool.Get();
          // Same power of two as in FillScoreGlyphs, written out as text: 120 with 2 frozen blocks
          // gives "120 x 4".
          const std::int64_t times = std::int64_t{1} << std::min(iceBlockNum, kMaxFrozenPower);
          SetText(*popUp, std::to_string(score) + " x " + std::to_string(times));
          PlaceOnLayer(*popUp, {}, 0.0f);
          PopAndFade(popUp, _scoreIceEffPool, Constant::ScoreEffDelayTime, 1.0f, kPassGrowTime, kPassFadeDelay,
                     kPassFadeTime);
        });
        return;
      }
      WhenTemplateReady(_scoreEffPool, [this, score, iceBlockNum] {
        std::shared_ptr<Node> popUp = _scoreEffPool.Get();
        if (Constant::SceneVersion == "3") {
          // Placed at its final scale because the skeleton brings its own movement; the text looks
          // start at 0 and are grown by PopAndFade.
          PlaceOnLayer(*popUp, {}, kScoreScale3);
          FillScoreGlyphs(*popUp, score, iceBlockNum);
          PlayPopUp(*popUp, EffectPrefabs::ScoreAnim);
          // The return to the pool runs on a timer of its own, apart from the fade in PlayPopUp.
          PutBackAfter(_scoreEffPool, popUp, EffectPrefabs::PopUpAnimTime);
          return;
        }
        SetText(*popUp, std::to_string(score));
        PlaceOnLayer(*popUp, {}, 0.0f);
        PopAndFade(popUp, _scoreEffPool, Constant::ScoreEffDelayTime, 1.0f, kPassGrowTime, kPassFadeDelay, kPassFadeTime);
      });
    });
  });
}

// A combo of 7 shows a 7 in the first place and switches the second off; 27 shows 2 and 7.
void EffectController::FillComboDigits(Node& banner, int comboNum) {
  const int shown = std::clamp(comboNum, 0, kMaxComboShown);
  const bool two = shown > 9;
  const auto digit = [this](int d) { return _comboDigits[static_cast<std::size_t>(d)]; };
  if (Constant::SceneVersion == "3") {
    if (Node* bg = banner.Find("banner/bg")) {
      // For two digits the box grows by 60 and moves 25 to the right, so nearly all the added
      // width lies on the side of the second digit.
      bg->position = {two ? kComboBoxTwoX : 0.0f, 0.0f};
      bg->size = two ? kComboBoxTwo : kComboBoxOne;
    }
    Node* num1 = banner.Find("banner/num1");
    Node* num2 = banner.Find("banner/num2");
    SetDigit(num1, digit(two ? shown / 10 : shown));
    if (num1) num1->position = {kComboDigitX, 0.0f};
    if (num2) {
      // Set both ways, since a reused banner may still show the second digit of a longer streak.
      num2->SetActive(two);
      if (two) SetDigit(num2, digit(shown % 10));
      num2->position = {kComboSecondDigitX, 0.0f};
    }
    return;
  }
  // In this look the digits keep the places the template gives them; only sprites and visibility
  // change.
  Node* num1 = banner.Find("label_num");
  Node* num2 = banner.Find("label_num2");
  SetDigit(num1, digit(two ? shown / 10 : shown));
  if (num2) {
    num2->SetActive(two);
    if (two) SetDigit(num2, digit(shown % 10));
  }
}

void EffectController::ShowComboEff(int comboNum) {
  Note("ShowComboEff", std::to_string(comboNum));
  LoadComboGroup([this, comboNum](const TaskResult&) {
    After(kComboStartDelay, [this, comboNum] {
      WhenTemplateReady(_comboEffPool, [this, comboNum] {
        std::shared_ptr<Node> banner = _comboEffPool.Get();
        FillComboDigits(*banner, comboNum);
        if (Constant::SceneVersion == "3") {
          PlaceOnLayer(*banner, kComboPos3, 1.0f);
          PlayPopUp(*banner, EffectPrefabs::ComboAnim);
          PutBackAfter(_comboEffPool, banner, EffectPrefabs::PopUpAnimTime);
        } else {
          // Starts at scale 0 for the grow tween below to open up.
          PlaceOnLayer(*banner, kComboPos, 0.0f);
          SetAlpha(*banner, 1.0f);
          auto sequence = Tweens::MakeSequence();
          sequence->Append(Tweens::Scale(*banner, 1.0f, kPassGrowTime)->SetEase(Ease::OutBack));
          sequence->AppendInterval(kComboHold);
          sequence->Append(Tweens::Fade(*banner, 0.0f, kComboFadeTime));
          // Joined to the fade, so the banner swells to 1.5 times its size while it disappears.
          sequence->Join(Tweens::Scale(*banner, kComboGrowOut, kComboGrowOutTime));
          const auto self = Self();
          sequence->AppendCallback([this, self, banner] {
            if (!Gone(self)) Recycle(_comboEffPool, banner);
          });
        }
        // Sits in the innermost callback so that the buzz comes with the banner and not with the
        // call. A first clear, combo 1, stays quiet.
        if (Constant::VibratorSwitch && comboNum > 1) Tools::DoVibrator(Constant::VibratorTime, Constant::VibratorAmplitude);
      });
    });
  });
}

}  // namespace gemglide
