// Special-block markers: the pictures laid over rainbow, bronze, gold and
// stone blocks and the frost over frozen ones, with the gold block's looks
// and count-down and the turn to stone. A marker is a child of its block
// item, named after its kind, and goes back to its pool when removed.
#include <algorithm>

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Skeleton.h"
#include "engine/Tweens.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/PrefabParts.h"
#include "presentation/effects/SpecialEffGoldCountDown.h"
#include "presentation/effects/SpecialPrefabs.h"

namespace gemglide {

namespace {

constexpr const char* kIceName = "IceEff(Clone)";
constexpr const char* kCountDownName = "SpecialEffGoldCountDown(Clone)";
constexpr const char* kToStoneName = "ToStoneEff(Clone)";
constexpr const char* kRainbowClearName = "ClearSpecialEff(Clone)";
constexpr const char* kGoldLookName = "goldLook";
constexpr float kToStoneMarkerDelay = 0.8f;
constexpr float kToStoneLife = 3.0f;
constexpr float kCountDownScale = 0.9f;
// Margins of the richest gold marker's parts, in design units.
constexpr float kGoldInset = 25.0f;
constexpr float kGoldFrameExtra = 40.0f;
constexpr float kBronzeInset = 25.0f;
// The frost of the richest look fades towards 3, so it is opaque after a
// third of the freezing time.
constexpr float kRichIceFadeTarget = 3.0f;
constexpr float kFlashLife2 = 2.0f;
constexpr float kFlashLife3 = 5.0f;
constexpr int kMaxLength = 4;
// The white highlight a rainbow clear lays over its block.
constexpr float kHighlightDelay = 0.02f;
constexpr float kHighlightOpacity = 0.5f;
constexpr float kHighlightFade = 0.2f;

bool Rich() { return Constant::SceneVersion == "3"; }

// Turns a block length into an index of the per-length picture arrays. Lengths are clamped to 1 to
// 4 first, so 0 gives slot 0, 3 gives slot 2 and 6 gives slot 3.
std::size_t LengthSlot(int length) { return static_cast<std::size_t>(std::clamp(length, 1, kMaxLength) - 1); }

void SetSprite(Node& node, const std::shared_ptr<Sprite>& sprite) {
  if (auto* image = node.GetComponent<Image>()) {
    image->sprite = sprite;
    image->color = Color{};
  }
}

}  // namespace

// AttachMarker, which names the node, and FindMarker, which looks it up, both go through this one
// mapping; a marker renamed elsewhere would no longer be found or recycled. A value outside the
// first three cases gets the stone name.
std::string EffectController::MarkerName(int specialType) {
  switch (specialType) {
    case static_cast<int>(BlockSpecial::Rainbow): return "SpecialEff(Clone)";
    case static_cast<int>(BlockSpecial::Bronze): return "SpecialEffBronze(Clone)";
    case static_cast<int>(BlockSpecial::Gold): return "SpecialEffGold(Clone)";
    default: return "SpecialEffStone(Clone)";
  }
}

Node* EffectController::FindMarker(BlockItem& item, int specialType) const {
  return item.GetNode().Find(MarkerName(specialType));
}

// Takes a marker from the pool and names it before hanging it on the item, which is how later
// calls find it. When the pool yields nothing the item stays without a marker, so callers look it
// up again instead of assuming success.
void EffectController::AttachMarker(BlockItem& item, ObjectPool& pool, int specialType, const std::shared_ptr<Sprite>& sprite) {
  // A block has one marker of its kind: a second add keeps the first.
  if (FindMarker(item, specialType)) return;
  std::shared_ptr<Node> marker = pool.Get();
  if (!marker) return;
  marker->SetName(MarkerName(specialType));
  AttachToItemImage(item, *marker);
  SetSprite(*marker, sprite);
}

// Rainbow and stone markers are attached at once, while bronze and gold wait for their picture
// group and then for the pool's template. For those two the marker may therefore not exist yet
// when this call returns. Each path uses the pool that RemoveSpecialEff pairs with the same kind.
void EffectController::AddSpecialEff(BlockItem* item, int specialType, bool specialGoldSuccess) {
  Note("AddSpecialEff", Describe(item) + " " + std::to_string(specialType) + " " + std::to_string(specialGoldSuccess));
  if (!item) return;
  const int length = item->GetLength();
  const std::size_t slot = LengthSlot(length);
  // The delayed steps keep a weak reference and resolve it anew through alive, because a raw item
  // pointer could dangle by the time the pictures arrive.
  std::weak_ptr<Node> weak = item->GetNode().weak_from_this();
  // The marker waits for its pictures; the item may have gone meanwhile.
  auto alive = [weak]() -> BlockItem* {
    const auto node = weak.lock();
    return node && !node->IsDestroyed() ? node->GetComponent<BlockItem>() : nullptr;
  };
  switch (specialType) {
    case static_cast<int>(BlockSpecial::Rainbow): {
      AttachMarker(*item, _specialEffPool, specialType, _specialEffFrame[slot]);
      if (Node* marker = FindMarker(*item, specialType)) {
        // The shimmer is built for one length, so the skeleton is chosen again on each add, also
        // when the marker came from the pool or was there already.
        prefab::UseSkeleton(*marker, SpecialPrefabs::RainbowShimmer(length));
        marker->GetComponent<SkeletonAnimation>()->SetAnimation(0, SpecialPrefabs::RainbowMarkerAnim, true);
      }
      break;
    }
    case static_cast<int>(BlockSpecial::Bronze):
      LoadBronzeGroup([this, alive, slot, length](const TaskResult&) {
        WhenTemplateReady(_specialEffBronzePool, [this, alive, slot, length] {
          BlockItem* it = alive();
          if (!it) return;
          AttachMarker(*it, _specialEffBronzePool, static_cast<int>(BlockSpecial::Bronze), _bronzeSprites[slot]);
          Node* marker = FindMarker(*it, static_cast<int>(BlockSpecial::Bronze));
          if (!marker || !Rich()) return;
          if (Node* skeleton = marker->Find("skeleton")) {
            prefab::UseSkeleton(*skeleton, SpecialPrefabs::BronzeGlint());
            skeleton->GetComponent<SkeletonAnimation>()->SetAnimation(0, std::to_string(length), true);
          }
          if (Node* mask = marker->Find("mask")) {
            // The mask is MarkerDesignWidth wide, so this scale makes it the block's width less
            // the inset: length 2 with 100-unit cells gives 200 - 25 = 175 units.
            mask->scale = {(length * Constant::BlockWidth - kBronzeInset) / SpecialPrefabs::MarkerDesignWidth, 1.0f};
          }
        });
      });
      break;
    case static_cast<int>(BlockSpecial::Gold):
      LoadGoldGroup([this, alive, specialGoldSuccess](const TaskResult&) {
        WhenTemplateReady(_specialEffGoldPool, [this, alive, specialGoldSuccess] {
          if (BlockItem* it = alive()) AddGoldMarker(*it, specialGoldSuccess);
        });
      });
      break;
    default:
      AttachMarker(*item, _specialEffStonePool, static_cast<int>(BlockSpecial::Stone), _stoneSprites[slot]);
      break;
  }
}

// Dresses the gold marker for the current scene version and then, unless specialGoldSuccess is
// set, starts the count-down on it. The marker has to be attached first, since the look and the
// count-down are both placed inside it.
void EffectController::AddGoldMarker(BlockItem& item, bool specialGoldSuccess) {
  const int gold = static_cast<int>(BlockSpecial::Gold);
  const int length = item.GetLength();
  AttachMarker(item, _specialEffGoldPool, gold, _goldSprites[LengthSlot(length)]);
  Node* marker = FindMarker(item, gold);
  if (!marker) return;
  if (Rich()) {
    const float bw = static_cast<float>(length * Constant::BlockWidth);
    if (Node* body = marker->Find("body")) {
      body->scale = {(bw - kGoldInset * Constant::WRatio) / SpecialPrefabs::MarkerDesignWidth, Constant::HRatio};
    }
    Node* shine = marker->Find("shine");
    Node* frame = marker->Find("frame");
    Node* glow = marker->Find("glow");
    if (shine) {
      SetSprite(*shine, _goldShine[LengthSlot(length)]);
      shine->size = {bw - kGoldInset * Constant::WRatio, ProceduralArt::kGoldShineHeight * Constant::HRatio};
    }
    if (frame) frame->size = {kGoldFrameExtra * Constant::WRatio + bw, frame->size.y};
    if (glow) glow->size = {bw + 120.0f, glow->size.y};
    // A marker from the pool may return with these parts switched on. The glow stays off here; the
    // timer below brings back just the shine and the frame.
    for (Node* part : {shine, frame, glow}) {
      if (part) part->SetActive(false);
    }
    std::weak_ptr<Node> weakMarker = marker->weak_from_this();
    // Shine and frame come once the new row has risen.
    After(Constant::UpAnimTime, [weakMarker] {
      const auto m = weakMarker.lock();
      if (!m || m->IsDestroyed() || !m->Parent()) return;
      for (const char* name : {"shine", "frame"}) {
        if (Node* part = m->Find(name)) part->SetActive(true);
      }
      if (auto* anim = m->GetComponent<SkeletonAnimation>()) anim->SetAnimation(0, SpecialPrefabs::GoldMarkerAnim, true);
    });
  } else {
    ShowSpecialGoldOtherEff(&item, "daiji");
  }
  if (!specialGoldSuccess) AddSpecialEffGoldCountDown(&item);
}

void EffectController::RemoveSpecialEff(BlockItem* item) {
  Note("RemoveSpecialEff", Describe(item));
  if (!item) return;
  // Each kind stands beside the pool its marker came from; a wrong pairing would hand, say, a gold
  // marker to the next bronze block.
  const std::pair<int, ObjectPool*> pools[] = {{static_cast<int>(BlockSpecial::Rainbow), &_specialEffPool},
                                               {static_cast<int>(BlockSpecial::Bronze), &_specialEffBronzePool},
                                               {static_cast<int>(BlockSpecial::Gold), &_specialEffGoldPool},
                                               {static_cast<int>(BlockSpecial::Stone), &_specialEffStonePool}};
  for (const auto& [kind, pool] : pools) {
    Node* marker = FindMarker(*item, kind);
    if (!marker) continue;
    // The gold looks of the other scene versions are made for each block.
    if (Node* look = marker->Find(kGoldLookName)) look->Destroy();
    if (Node* countDown = marker->Find(kCountDownName)) countDown->Destroy();
    // Running tweens are stopped before the node returns to the pool, or they could go on changing
    // it after its next user has taken it.
    Tweens::KillTarget(*marker);
    Recycle(*pool, marker->shared_from_this());
  }
  if (Node* clear = item->GetNode().Find(kRainbowClearName)) Recycle(_clearSpecialEffPool, clear->shared_from_this());
  if (Node* toStone = item->GetNode().Find(kToStoneName)) toStone->Destroy();
}

bool EffectController::HasSpecialEff(BlockItem* item) {
  if (!item) return false;
  // The scan needs Rainbow to be the lowest and Stone the highest of the marker kinds; a kind
  // outside that span would be missed.
  for (int kind = static_cast<int>(BlockSpecial::Rainbow); kind <= static_cast<int>(BlockSpecial::Stone); ++kind) {
    if (FindMarker(*item, kind)) return true;
  }
  return false;
}

// Plays a one-shot flash cloned from the template for the block's length and adds the stone marker
// at 0.8 seconds, the moment the grey picture in MakeToStoneEff reaches full opacity and normal
// size. That clip lasts 1.4 seconds, so removing the clone after 3 seconds does not cut it off.
void EffectController::AddSpecialEffStone(BlockItem* item) {
  Note("AddSpecialEffStone", Describe(item));
  if (!item) return;
  const std::size_t slot = LengthSlot(item->GetLength());
  std::shared_ptr<Node> anim = _toStoneEff[slot] ? _toStoneEff[slot]->Clone() : nullptr;
  if (!anim) return;
  anim->SetName(kToStoneName);
  AttachToItemImage(*item, *anim);
  if (auto* skeleton = anim->GetComponent<SkeletonAnimation>()) skeleton->SetAnimation(0, SpecialPrefabs::FlashAnim, false);
  std::weak_ptr<Node> weakItem = item->GetNode().weak_from_this();
  std::weak_ptr<Node> weakAnim = anim;
  After(kToStoneMarkerDelay, [this, weakItem] {
    const auto node = weakItem.lock();
    if (auto* it = node && !node->IsDestroyed() ? node->GetComponent<BlockItem>() : nullptr) {
      AddSpecialEff(it, static_cast<int>(BlockSpecial::Stone), false);
    }
  });
  After(kToStoneLife, [weakAnim] {
    if (const auto a = weakAnim.lock()) a->Destroy();
  });
}

// Needs a gold marker on the block and the switch turned on, otherwise nothing happens. A
// count-down that is already running is kept, not restarted.
void EffectController::AddSpecialEffGoldCountDown(BlockItem* item) {
  Note("AddSpecialEffGoldCountDown", Describe(item));
  if (!item || !Constant::SpecialGoldCountDownSwitch) return;
  Node* marker = FindMarker(*item, static_cast<int>(BlockSpecial::Gold));
  if (!marker || marker->Find(kCountDownName)) return;
  // Made on first use: its digits are drawn with the font.
  if (!_goldCountDownTemplate) _goldCountDownTemplate = SpecialPrefabs::MakeGoldCountDown();
  std::shared_ptr<Node> countDown = _goldCountDownTemplate->Clone();
  countDown->SetName(kCountDownName);
  marker->AddChild(countDown);
  countDown->SetAsFirstSibling();
  countDown->position = {};
  countDown->scale = {kCountDownScale, kCountDownScale};
  if (auto* component = countDown->GetComponent<SpecialEffGoldCountDown>()) {
    // The callback can outlive the controller, so the liveness token is tested before any member
    // is touched.
    const auto self = Self();
    component->onEnd = [this, self] {
      if (!Gone(self) && onGoldCountDownEnd) onGoldCountDownEnd();
    };
    component->StartCountDown();
  }
}

void EffectController::RemoveSpecialEffGoldCountDown(BlockItem* item) {
  Note("RemoveSpecialEffGoldCountDown", Describe(item));
  if (!item) return;
  if (Node* marker = FindMarker(*item, static_cast<int>(BlockSpecial::Gold))) {
    if (Node* countDown = marker->Find(kCountDownName)) countDown->Destroy();
  }
}

bool EffectController::IsSpecialEffGoldCountDowning(BlockItem* item) {
  if (!item) return false;
  Node* marker = FindMarker(*item, static_cast<int>(BlockSpecial::Gold));
  return marker && marker->Find(kCountDownName);
}

// Swaps the look of a gold marker in the scene versions other than "3". The clip name is the given
// type plus the clamped length, so "daiji" on a block of length 2 plays "daiji_2"; MakeGoldClear2
// builds such names for lengths 1 to 4.
void EffectController::ShowSpecialGoldOtherEff(BlockItem* item, const std::string& otherEffType) {
  Note("ShowSpecialGoldOtherEff", Describe(item) + " " + otherEffType);
  if (Rich() || !item || !_goldClear2) return;
  Node* marker = FindMarker(*item, static_cast<int>(BlockSpecial::Gold));
  if (!marker) return;
  // The look replaces whatever the marker held, the count-down excepted.
  std::vector<Node*> old;
  for (const auto& child : marker->Children()) {
    if (child->Name() != kCountDownName) old.push_back(child.get());
  }
  for (Node* child : old) child->Destroy();
  std::shared_ptr<Node> look = _goldClear2->Clone();
  look->SetName(kGoldLookName);
  marker->AddChild(look);
  look->position = {};
  look->scale = {1.0f, 1.0f};
  if (auto* anim = look->GetComponent<SkeletonAnimation>()) {
    anim->SetAnimation(0, otherEffType + "_" + std::to_string(std::clamp(item->GetLength(), 1, kMaxLength)), true);
  }
}

// Lays the frost over a block once its pictures and template are there. Without showAnim it is
// opaque at once; with it the frost fades in over IceTime, accompanied by the flash of
// ShowIceFlash.
void EffectController::AddIceEff(BlockItem* item, bool showAnim) {
  Note("AddIceEff", Describe(item) + " " + std::to_string(showAnim));
  if (!item) return;
  std::weak_ptr<Node> weak = item->GetNode().weak_from_this();
  LoadIceGroup([this, weak, showAnim](const TaskResult&) {
    WhenTemplateReady(_iceEffPool, [this, weak, showAnim] {
      const auto node = weak.lock();
      BlockItem* it = node && !node->IsDestroyed() ? node->GetComponent<BlockItem>() : nullptr;
      // Checked here and not at the call: two requests made while the pictures load both arrive at
      // this point, and the second finds the first one's overlay and stops.
      if (!it || it->GetNode().Find(kIceName)) return;
      std::shared_ptr<Node> overlay = _iceEffPool.Get();
      overlay->SetName(kIceName);
      AttachToItemImage(*it, *overlay);
      SetSprite(*overlay, _iceSprites[LengthSlot(it->GetLength())]);
      auto* group = overlay->GetComponent<CanvasGroup>();
      if (group) group->alpha = 1.0f;
      if (!showAnim) return;
      if (group) {
        group->alpha = 0.0f;
        std::weak_ptr<Node> weakOverlay = overlay;
        // The ease has to be linear for the rich fade: v climbs evenly to 3 and is capped at 1, so
        // with an IceTime of 0.6 seconds the frost is opaque after 0.2.
        Tweens::Value(0.0f, Rich() ? kRichIceFadeTarget : 1.0f, Constant::IceTime, [weakOverlay](float v) {
          const auto o = weakOverlay.lock();
          if (auto* g = o ? o->GetComponent<CanvasGroup>() : nullptr) g->alpha = std::min(v, 1.0f);
        })->SetEase(Ease::Linear);
      }
      ShowIceFlash(*it);
    });
  });
}

// Version "2" stretches one pooled flash over the block, version "3" uses a flash made for the
// exact length and loads it on demand, and other versions show none. The length is clamped first
// because it indexes the pool array.
void EffectController::ShowIceFlash(BlockItem& item) {
  const std::string& version = Constant::SceneVersion;
  std::weak_ptr<Node> weak = item.GetNode().weak_from_this();
  const int length = std::clamp(item.GetLength(), 1, kMaxLength);
  if (version == "2") {
    std::shared_ptr<Node> flash = _toIceEffPool.Get();
    if (!flash) return;
    AttachToItemImage(item, *flash);
    flash->scale = {static_cast<float>(length), 1.0f};
    if (auto* anim = flash->GetComponent<SkeletonAnimation>()) anim->SetAnimation(0, SpecialPrefabs::FlashAnim, false);
    PutBackAfter(_toIceEffPool, flash, kFlashLife2);
  } else if (version == "3") {
    LoadToIceFlash(length, [this, weak, length] {
      const auto node = weak.lock();
      BlockItem* it = node && !node->IsDestroyed() ? node->GetComponent<BlockItem>() : nullptr;
      ObjectPool& pool = _toIceEffPoolArr[static_cast<std::size_t>(length - 1)];
      if (!it || !pool.HaveObjectBase()) return;
      std::shared_ptr<Node> flash = pool.Get();
      AttachToItemImage(*it, *flash);
      flash->scale = {Constant::WRatio, Constant::HRatio};
      if (auto* anim = flash->GetComponent<SkeletonAnimation>()) anim->SetAnimation(0, SpecialPrefabs::FlashAnim, false);
      PutBackAfter(pool, flash, kFlashLife3);
    });
  }
}

// Runs then when the flash for this length is available. If the pool has its template, then runs
// at once; otherwise the first caller starts the load and later ones just wait on the same pool.
// length must be 1 to 4, as it is not clamped here.
void EffectController::LoadToIceFlash(int length, std::function<void()> then) {
  const std::size_t slot = static_cast<std::size_t>(length - 1);
  ObjectPool& pool = _toIceEffPoolArr[slot];
  if (pool.HaveObjectBase()) {
    then();
    return;
  }
  if (!_toIceEffLoading[slot]) {
    // Set before the request goes out, so blocks that freeze together cause a single load per
    // length.
    _toIceEffLoading[slot] = true;
    const auto self = Self();
    Assets::LoadAsync<Node>(SpecialPrefabs::ToIceEff3Prefix + std::to_string(length),
                            [self, &pool](std::shared_ptr<Node> prefab, const std::string&) {
                              if (!Gone(self) && prefab) pool.CreateObject(prefab, 1);
                            });
  }
  WhenTemplateReady(pool, std::move(then));
}

void EffectController::RemoveIceEff(BlockItem* item) {
  Note("RemoveIceEff", Describe(item));
  if (!item) return;
  if (Node* overlay = item->GetNode().Find(kIceName)) {
    Tweens::KillTarget(*overlay);
    Recycle(_iceEffPool, overlay->shared_from_this());
  }
}

// The clear is not timed to go away by itself: it stays under its name until RemoveClearSpecialEff
// or RemoveSpecialEff puts it back in the pool.
void EffectController::ShowClearSpecialEff(BlockItem* item) {
  Note("ShowClearSpecialEff", Describe(item));
  if (!item) return;
  ShowClearSpecialEdgeEff(item, kHighlightDelay, kHighlightOpacity, kHighlightFade);
  std::shared_ptr<Node> clear = _clearSpecialEffPool.Get();
  if (!clear) return;
  clear->SetName(kRainbowClearName);
  AttachToItemImage(*item, *clear);
  constexpr float kDesignWidth = 240.0f, kDesignHeight = 120.0f;
  // The effect is drawn for 240 by 120 units. A block of length 3 with cells 100 by 120 gives 300
  // / 240 = 1.25 across and 1 upwards.
  clear->scale = {item->GetLength() * Constant::BlockWidth / kDesignWidth, Constant::BlockHeight / kDesignHeight};
  if (auto* anim = clear->GetComponent<SkeletonAnimation>()) anim->SetAnimation(0, SpecialPrefabs::RainbowClearAnim, false);
}

void EffectController::RemoveClearSpecialEff(BlockItem* item) {
  Note("RemoveClearSpecialEff", Describe(item));
  if (!item) return;
  if (Node* clear = item->GetNode().Find(kRainbowClearName)) Recycle(_clearSpecialEffPool, clear->shared_from_this());
}

}  // namespace gemglide
