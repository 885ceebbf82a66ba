// The ready row's ice: the frost that covers it while a split reward holds
// new rows back, the freeze of the gold effect that stops new rows for a
// while, and the count-down numbers over it.
#include "data/Constant.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Skeleton.h"
#include "engine/Tweens.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/SpecialPrefabs.h"

namespace gemglide {

namespace {

// A stock for each of the pools that are set up on first use below.
constexpr int kFlashStock = 2;
constexpr int kCountDownStock = 2;
constexpr float kFlashLife = 2.0f;
constexpr float kThawBurstLife = 1.0f;
constexpr float kStartFade = 2.0f;
constexpr float kClearFade = 0.2f;
constexpr float kClearLife = 2.0f;
constexpr Vec2 kReadyOffset{0.0f, -4.0f};
constexpr float kNumberScale = 2.0f;
constexpr float kNumberIn = 0.5f;
constexpr float kNumberHold = 0.5f;
constexpr float kNumberOut = 0.2f;
constexpr const char* kStartName = "readyIceStartEff";

// A CanvasGroup wins over an Image, so a node that has both changes as a whole group. A node with
// neither is left alone.
void SetAlpha(Node& node, float alpha) {
  if (auto* group = node.GetComponent<CanvasGroup>()) {
    group->alpha = alpha;
  } else if (auto* image = node.GetComponent<Image>()) {
    image->color.a = alpha;
  }
}

}  // namespace

void EffectController::AddReadyBgIceEff(Node* readyBg, bool showAnim) {
  Note("AddReadyBgIceEff", std::to_string(showAnim));
  if (!readyBg) return;
  // The cover is made once and kept; later calls put the same node under whichever readyBg they
  // are given.
  if (!_readyBgIceEff) _readyBgIceEff = SpecialPrefabs::MakeReadyIceCover();
  readyBg->AddChild(_readyBgIceEff);
  _readyBgIceEff->position = {};
  _readyBgIceEff->SetActive(true);
  // A fade-out begun by RemoveReadyBgIceEff may still be running. Left alive, it would pull
  // against the new fade and then switch the cover off, so it has to go before the alpha is reset.
  Tweens::KillTarget(*_readyBgIceEff);
  SetAlpha(*_readyBgIceEff, 0.0f);
  Tweens::Fade(*_readyBgIceEff, 1.0f, Constant::IceTime);
  if (!showAnim) return;
  PlaySound("frozen");
  if (!_toIceEffPool.HaveObjectBase()) _toIceEffPool.CreateObject(SpecialPrefabs::MakeToIceEff(1), kFlashStock);
  // Steps by two because each flash sits on the border between two columns: i = 1 is the line
  // between columns 0 and 1, i = 3 the line between 2 and 3.
  for (int i = 1; i < Constant::Lie; i += 2) {
    std::shared_ptr<Node> flash = _toIceEffPool.Get();
    readyBg->AddChild(flash);
    flash->position = {static_cast<float>(Constant::BlockGroupEdgeLeft + i * Constant::BlockWidth), 0.0f};
    flash->scale = {1.0f, 1.0f};
    if (auto* anim = flash->GetComponent<SkeletonAnimation>()) anim->SetAnimation(0, SpecialPrefabs::FlashAnim, false);
    PutBackAfter(_toIceEffPool, flash, kFlashLife);
  }
}

void EffectController::RemoveReadyBgIceEff(Node* readyBg, bool showAnim) {
  Note("RemoveReadyBgIceEff", std::to_string(showAnim));
  // Nothing to thaw when the cover was never made, is switched off or hangs nowhere; in that case
  // the bursts are left out too.
  if (!_readyBgIceEff || !_readyBgIceEff->ActiveSelf() || !_readyBgIceEff->Parent()) return;
  // Held weakly, so the tween's callback does not keep the cover alive. When the fade ends the
  // node is only switched off and stays ready for the next AddReadyBgIceEff.
  std::weak_ptr<Node> cover = _readyBgIceEff;
  Tweens::KillTarget(*_readyBgIceEff);
  Tweens::Fade(*_readyBgIceEff, 0.0f, Constant::BlockRemoveTime)->OnComplete([cover] {
    if (const auto c = cover.lock()) c->SetActive(false);
  });
  if (!showAnim || !readyBg) return;
  // The bursts wait for the ice group to load, and the row may be gone by then, so the raw pointer
  // is swapped for a weak one before the wait.
  LoadIceGroup([this, weakBg = readyBg->weak_from_this()](const TaskResult&) {
    const auto bg = weakBg.lock();
    if (!bg) return;
    for (int i = 0; i < Constant::Lie; ++i) {
      std::shared_ptr<Node> burst = _clearBlockEffPool.Get();
      bg->AddChild(burst);
      // The half puts the burst in the middle of its column, where the flashes of AddReadyBgIceEff
      // lie on the borders: column 0 gives half a block width from the left edge.
      burst->position = {(i + 0.5f) * Constant::BlockWidth + Constant::BlockGroupEdgeLeft, 0.0f};
      burst->scale = {1.0f, 1.0f};
      PlayClearBurst(burst, 0, 0, true);
      PutBackAfter(_clearBlockEffPool, burst, kThawBurstLife);
    }
  });
}

void EffectController::AddReadyIceEff() {
  Note("AddReadyIceEff");
  if (!readyGroup || !_readyBgIceStartEff) return;
  // Clears an earlier copy first, so at most one bears this name and RemoveReadyIceEff, which
  // looks it up by name, finds the right one.
  if (Node* old = readyGroup->Find(kStartName)) old->Destroy();
  std::shared_ptr<Node> start = Instantiate(*_readyBgIceStartEff, readyGroup);
  start->SetName(kStartName);
  start->position = kReadyOffset;
  if (Node* ice = start->Find("ice")) {
    SetAlpha(*ice, 0.0f);
    Tweens::Fade(*ice, 1.0f, kStartFade);
  }
  PlaySound("frozen");
}

void EffectController::RemoveReadyIceEff() {
  Note("RemoveReadyIceEff");
  if (!readyGroup) return;
  if (Node* start = readyGroup->Find(kStartName)) start->Destroy();
  if (_readyBgIceClearEff) {
    std::shared_ptr<Node> thaw = Instantiate(*_readyBgIceClearEff, readyGroup);
    thaw->position = kReadyOffset;
    // The two ice layers are gone after 0.2 seconds, while the copy itself stays for 2 seconds so
    // that the shards can finish flying.
    for (const char* part : {"ice", "iceLight"}) {
      if (Node* child = thaw->Find(part)) Tweens::Fade(*child, 0.0f, kClearFade);
    }
    if (Node* shards = thaw->Find("shards")) {
      if (auto* particles = shards->GetComponent<ParticleBurst>()) particles->Play();
    }
    After(kClearLife, [thaw] { thaw->Destroy(); });
  }
  PlaySound("clear_1");
}

void EffectController::ShowReadyCountDownEff(int num) {
  Note("ShowReadyCountDownEff", std::to_string(num));
  if (!readyGroup) return;
  if (!_readyBgCountDownEffPool.HaveObjectBase()) {
    _readyBgCountDownEffPool.CreateObject(SpecialPrefabs::MakeReadyCountDown(), kCountDownStock);
  }
  std::shared_ptr<Node> number = _readyBgCountDownEffPool.Get();
  readyGroup->AddChild(number);
  number->position = kReadyOffset;
  if (Node* text = number->Find("num")) {
    if (auto* label = text->GetComponent<Label>()) label->SetText(std::to_string(num));
  }
  // The node comes from a pool, so tweens of an earlier use are ended before scale and alpha get
  // their starting values.
  Tweens::KillTarget(*number);
  number->scale = {kNumberScale, kNumberScale};
  SetAlpha(*number, 0.0f);
  auto sequence = Tweens::MakeSequence();
  sequence->Append(Tweens::Fade(*number, 1.0f, kNumberIn));
  sequence->Join(Tweens::Scale(*number, 1.0f, kNumberIn)->SetEase(Ease::OutSine));
  sequence->AppendInterval(kNumberHold);
  sequence->Append(Tweens::Fade(*number, 0.0f, kNumberOut));
  const auto self = Self();
  // The pool is a member of the controller, so Gone(self) is asked before it is touched.
  sequence->AppendCallback([this, self, number] {
    if (!Gone(self)) Recycle(_readyBgCountDownEffPool, number);
  });
}

}  // namespace gemglide
