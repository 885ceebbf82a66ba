// Warnings and hints: the pulsing danger frame, the idle hint on a block,
// the guided game's hand pointer, the refusal shake of an immovable block
// and the one-time explanation bubbles.
//
// The looping ones run on unscaled time in named tween groups, so that they
// keep going whatever the game's time scale and stop as a whole, leaving
// everything where it stands.
#include <array>

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/DecorativeLoops.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/GuideEff.h"
#include "presentation/effects/IceTip.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// Each group is killed by its name as a whole, so a tween added to one of these effects needs the
// same id or it outlives the effect. The shake's name is a prefix that gets the cell number
// appended.
constexpr const char* kDeadWarningGroup = "deadWarning";
constexpr const char* kClearTipGroup = "clearTipEff";
constexpr const char* kItemShakeGroup = "itemShake";
// The danger frame: margins around the board, and its pulse.
constexpr float kDeadWarningMargin3 = 37.0f;
constexpr float kDeadWarningMargin = 5.0f;
constexpr float kPulseIn = 1.0f;
constexpr float kPulseLow = 0.5f;
constexpr float kPulseHalf = 1.0f;
// The idle hint's nudge.
constexpr float kNudgeDistance = 20.0f;
constexpr float kNudgeTime = 0.2f;
constexpr float kNudgeWait = 0.05f;
constexpr int kNudges = 3;
constexpr float kNudgeRest = 1.5f;
constexpr Vec2 kTipArrowSize{110.0f, 82.0f};
constexpr float kTargetPulseLow = 0.45f;
constexpr float kTargetPulseTime = 0.6f;
// The refusal shake: offsets from the block's place, one step each.
constexpr std::array<float, 6> kShakeOffsets{-5.0f, 5.0f, -5.0f, 5.0f, -5.0f, 0.0f};
constexpr float kShakeStep = 0.04f;

float Sign(int v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

// ---- Danger frame ----

void EffectController::SizeDeadWarning() {
  // The margin is added once to the whole width and height, not once per side.
  const float margin = Constant::SceneVersion == "3" ? kDeadWarningMargin3 : kDeadWarningMargin;
  _deadWarningEff->size = {Constant::Lie * Constant::BlockWidth + margin, Constant::Hang * Constant::BlockHeight + margin};
  _deadWarningEff->position = {};
  _deadWarningEff->scale = {1.0f, 1.0f};
}

// Restarts the frame from invisible: a fade-in to full alpha over 1 s, then an endless pulse from
// 1 down to 0.5 and back, 2 s a round. _deadWarningEff must exist and be sized already.
void EffectController::StartDeadWarningPulse() {
  Node& frame = *_deadWarningEff;
  frame.SetActive(true);
  frame.SetAsLastSibling();
  // Ends an earlier fade or pulse first, or two tweens would drive the same alpha.
  Tweens::Kill(kDeadWarningGroup);
  if (auto* group = frame.GetComponent<CanvasGroup>()) group->alpha = 0.0f;
  auto fadeIn = Tweens::Fade(frame, 1.0f, kPulseIn);
  fadeIn->SetUnscaled().SetId(kDeadWarningGroup);
  std::weak_ptr<Node> weakFrame = _deadWarningEff;
  // The pulse is built only when the fade-in has ended, so the loop never repeats the rise from
  // zero. The weak pointer keeps the callback from holding the frame alive.
  fadeIn->OnComplete([weakFrame] {
    const auto f = weakFrame.lock();
    if (!f) return;
    auto pulse = Tweens::MakeSequence();
    pulse->Append(Tweens::Fade(*f, kPulseLow, kPulseHalf)->SetEase(Ease::InOutSine));
    pulse->Append(Tweens::Fade(*f, 1.0f, kPulseHalf)->SetEase(Ease::InOutSine));
    pulse->SetLoops(Tween::Endless).SetUnscaled().SetId(kDeadWarningGroup);
    DecorativeLoops::Register(pulse);
  });
}

void EffectController::ShowDeadWarning() {
  // The wanted flag, not the frame's own state, decides whether the warning is on. Repeated calls
  // therefore do not restart the pulse, and the load callback can tell whether the frame is still
  // needed.
  if (_deadWarningWanted) return;
  _deadWarningWanted = true;
  Note("ShowDeadWarning");
  if (_deadWarningEff) {
    StartDeadWarningPulse();
    return;
  }
  if (Constant::SceneVersion != "3") {
    _deadWarningEff = EffectPrefabs::MakeDeadWarning(false);
    _effGroup->AddChild(_deadWarningEff);
    SizeDeadWarning();
    StartDeadWarningPulse();
    return;
  }
  // One load is enough: if the warning is removed and shown again while the frame loads, the flag
  // is set once more and the pending callback starts the pulse. After a failed load there is still
  // no frame, so a show that follows RemoveDeadWarning loads again.
  if (_deadWarningLoading) return;
  _deadWarningLoading = true;
  const auto self = Self();
  Assets::LoadAsync<Node>(EffectPrefabs::DeadWarning3, [this, self](std::shared_ptr<Node> prefab, const std::string&) {
    if (Gone(self)) return;
    _deadWarningLoading = false;
    if (!prefab) return;
    _deadWarningEff = Instantiate(*prefab, _effGroup.get());
    SizeDeadWarning();
    _deadWarningEff->SetActive(false);
    // The warning may have been taken back while the frame loaded.
    if (_deadWarningWanted) StartDeadWarningPulse();
  });
}

void EffectController::RemoveDeadWarning() {
  Note("RemoveDeadWarning");
  _deadWarningWanted = false;
  Tweens::Kill(kDeadWarningGroup);
  // The frame is hidden and kept, so the next warning skips building or loading it.
  if (_deadWarningEff) _deadWarningEff->SetActive(false);
}

bool EffectController::IsShowingDeadWarning() {
  // Shown, or on its way while the frame still loads.
  return _deadWarningWanted;
}

// ---- Idle hint ----

void EffectController::ShowClearTip(BlockItem* item, const MoveData& tipData) {
  if (!item) return;
  Note("ShowClearTip", Describe(item) + " " + std::to_string(tipData[0]));
  // Has to come before the block's x is read below: hiding puts a nudged block back on its column,
  // while a position read in mid-nudge would become the new resting place.
  if (IsShowingClearTip()) HideClearTip();
  // Signed number of columns the block should move; negative is to the left.
  const int delta = tipData[0];
  Node& node = item->GetNode();

  if (!_clearTipEff) _clearTipEff = EffectPrefabs::MakeClearTipArrow();
  AttachToItemImage(*item, *_clearTipEff);
  // Mirrored for a move to the left by a negative x scale.
  _clearTipEff->scale = {delta < 1 ? -1.0f : 1.0f, 1.0f};
  _clearTipEff->SetActive(true);
  if (auto* image = _clearTipEff->GetComponent<Image>()) {
    const int color = item->IsSpecial() ? 0 : item->GetColor();
    // Slot 0 serves special blocks and any color outside the table, so the index stays within
    // bounds.
    const std::size_t slot = color >= 1 && color < EffectSprites::kColorSlots ? static_cast<std::size_t>(color) : 0;
    image->sprite = _sprites.clearTipEffFrame[slot];
  }
  // The arrow keeps its own size; AttachToItemImage sized it like the item.
  _clearTipEff->size = kTipArrowSize;

  _clearTipEff2->SetActive(true);
  _clearTipEff2->SetAsLastSibling();
  _clearTipEff2->size = node.size;
  // The block's centre shifted by whole columns: with a delta of 2 the marker lies two block
  // widths to the right, as wide as the block itself.
  _clearTipEff2->position = ItemPointOnLayer(*item, {node.size.x / 2 + delta * Constant::BlockWidth, node.size.y / 2});
  // A pulse killed earlier may have left the alpha anywhere down to 0.45, and the yoyo swings
  // between its starting value and the low one.
  if (auto* image = _clearTipEff2->GetComponent<Image>()) image->color.a = 1.0f;
  auto pulse = Tweens::Fade(*_clearTipEff2, kTargetPulseLow, kTargetPulseTime);
  pulse->SetLoops(Tween::Endless, LoopType::Yoyo).SetUnscaled().SetId(kClearTipGroup);
  DecorativeLoops::Register(pulse);

  // The block nudges towards its move three times, rests, and repeats.
  const float x0 = node.position.x;
  // The nudge shows the direction alone: a move of one column and one of four both give 20 units.
  const float nudge = Sign(delta) * kNudgeDistance;
  auto loop = Tweens::MakeSequence();
  // Six steps of 0.05 s wait and 0.2 s movement make 1.5 s of nudging, followed by 1.5 s of rest.
  // Each pair ends at x0, so a new round starts without a jump.
  for (int i = 0; i < kNudges; ++i) {
    loop->Append(Tweens::MoveX(node, x0 + nudge, kNudgeTime)->SetDelay(kNudgeWait));
    loop->Append(Tweens::MoveX(node, x0, kNudgeTime)->SetDelay(kNudgeWait));
  }
  loop->AppendInterval(kNudgeRest);
  loop->SetLoops(Tween::Endless).SetUnscaled().SetId(kClearTipGroup);
  DecorativeLoops::Register(loop);
  _clearTipItem = node.weak_from_this();
}

void EffectController::HideClearTip() {
  if (!IsShowingClearTip()) return;
  Note("HideClearTip");
  Tweens::Kill(kClearTipGroup);
  // Killing the loop leaves the block wherever the nudge had taken it, so x is worked out again
  // from its cell. A block that is gone or has no cell is left alone, and y needs no repair
  // because the nudge moves x only.
  if (const auto node = _clearTipItem.lock()) {
    if (const auto* item = node->GetComponent<BlockItem>(); item && item->GetPosIndex() >= 0) {
      node->position.x = static_cast<float>(Constant::BlockGroupEdgeLeft + Blocks::GetLieByPos(item->GetPosIndex()) * Constant::BlockWidth);
    }
  }
  _clearTipItem.reset();
  if (_clearTipEff) {
    _clearTipEff->SetActive(false);
    // The arrow was hung on the block's image; taken off, it can be reused on another block and
    // does not go away with this one.
    _clearTipEff->Detach();
  }
  _clearTipEff2->SetActive(false);
}

bool EffectController::IsShowingClearTip() {
  // An arrow without a parent does not count as shown, even if it is active.
  const bool arrow = _clearTipEff && _clearTipEff->ActiveSelf() && _clearTipEff->Parent();
  return arrow || _clearTipEff2->ActiveSelf();
}

// ---- Guide pointer ----

void EffectController::ShowGuideStepEff() {
  Note("ShowGuideStepEff");
  const std::optional<GuideStep> step = Player::GetGuideStepData(Player::GetGuideStep());
  // Without data for the current step the pointer stays as it is, neither moved nor hidden.
  if (!step) return;
  if (!_guideEff) {
    _guideEff = EffectPrefabs::MakeGuideEff();
    _effGroup->AddChild(_guideEff);
  }
  _guideEff->SetActive(true);
  _guideEff->SetAsLastSibling();
  if (auto* guide = _guideEff->GetComponent<GuideEff>()) guide->UpdateGuidePos(*step);
}

// With destroy false the hidden pointer is kept for the next step; with true it is dropped, and
// ShowGuideStepEff builds a new one when needed.
void EffectController::RemoveGuideStepEff(bool destroy) {
  Note("RemoveGuideStepEff", std::to_string(destroy));
  if (!_guideEff) return;
  Tweens::Kill(GuideEff::TweenGroup);
  _guideEff->SetActive(false);
  if (destroy) {
    _guideEff->Destroy();
    _guideEff.reset();
  }
}

// ---- Refusal shake ----

void EffectController::ShowBlockShakeEff(BlockItem* item) {
  Note("ShowBlockShakeEff", Describe(item));
  if (!item) return;
  // The cell picks the slot in _blockShakes, so the block has to sit on the board.
  const int cell = item->GetPosIndex();
  // A second refusal during a shake is ignored; otherwise x0 would be read off its place and the
  // block would end up shifted.
  if (const auto running = _blockShakes[cell].lock(); running && running->IsActive()) return;
  Node& node = item->GetNode();
  // Drawn over its siblings, so the shake is not hidden under a neighbour.
  node.SetAsLastSibling();
  const float x0 = node.position.x;
  auto shake = Tweens::MakeSequence();
  // A block at x = 100 goes to 95, 105, 95, 105, 95 and back to 100, in 0.24 s altogether.
  for (float offset : kShakeOffsets) shake->Append(Tweens::MoveX(node, x0 + offset, kShakeStep)->SetEase(Ease::Linear));
  // Timeline sums can leave the last step a hair short of its end.
  std::weak_ptr<Node> weakNode = node.weak_from_this();
  shake->AppendCallback([weakNode, x0] {
    if (const auto n = weakNode.lock()) n->position.x = x0;
  });
  shake->SetUnscaled().SetId(kItemShakeGroup + std::to_string(cell));
  _blockShakes[cell] = shake;
}

// ---- Tip bubbles ----

void EffectController::ShowIceTipEff(BlockItem* item) {
  Note("ShowIceTipEff", Describe(item));
  if (!item) return;
  const auto self = Self();
  // The bubble arrives later, when the block may have been cleared, so the callback holds a weak
  // pointer to its node and looks the BlockItem up again.
  std::weak_ptr<Node> weakItem = item->GetNode().weak_from_this();
  Assets::InstantiateAsync(EffectPrefabs::IceTipKey, _effGroup.get(),
                           [self, weakItem](std::shared_ptr<Node> tip, const std::string&) {
                             if (!tip || Gone(self)) return;
                             const auto itemNode = weakItem.lock();
                             auto* target = itemNode && !itemNode->IsDestroyed() ? itemNode->GetComponent<BlockItem>() : nullptr;
                             auto* bubble = tip->GetComponent<IceTip>();
                             // The block went away while the bubble loaded: nothing to point at.
                             if (!target || !bubble) {
                               tip->Destroy();
                               return;
                             }
                             bubble->UpdateTip(target);
                           });
}

// The bubble is copied at once from a template already at hand, so the block cannot vanish in
// between as it can in ShowIceTipEff. It is the same kind of bubble with its text replaced.
void EffectController::ShowStoneTipEff(BlockItem* item) {
  Note("ShowStoneTipEff", Describe(item));
  if (!item) return;
  std::shared_ptr<Node> tip = Instantiate(*_stoneTipTemplate, _effGroup.get());
  if (auto* bubble = tip->GetComponent<IceTip>()) {
    bubble->UpdateTip(item);
    bubble->UpdateText(EffectPrefabs::StoneTipText);
  }
}

}  // namespace gemglide
