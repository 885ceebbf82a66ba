// Special clears: what a bronze block shows when it cuts its neighbours,
// what a gold block shows when it strikes every block of a colour, splits
// the long blocks or sends its spark to freeze the ready row, the jitter of
// struck blocks, and the clean-up of what the gold clear leaves on the
// board until the turn ends.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "data/Constant.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Skeleton.h"
#include "engine/Tweens.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/SpecialPrefabs.h"
#include "profile/GameStatus.h"

namespace gemglide {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxLength = 4;
// Scene version "2".
constexpr float kBurstLife = 0.5f;
constexpr float kCutterFlight = 0.6f;
constexpr float kCutterLinger = 0.3f;
// The distance a _goldXian2 copy spans at scale 1; the beam is stretched by the real distance over
// this.
constexpr float kXianLength = 600.0f;
constexpr float kXianLife = 0.8f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHitLife = 13.0f / 60.0f;
constexpr float kHitShineLife = 1.2f;
constexpr float kShanBaoScale = 0.6f;
constexpr float kShanBaoLife = 0.5f;
constexpr int kShanBaoStock = 5;
// Scene version "3".
constexpr float kLineFlight = 0.2f;
constexpr float kCutAfterHit = 0.3f;
constexpr float kCutLife = 1.5f;
// The same measure for the line effect of scene version "3".
constexpr float kGoldLineLength = 540.0f;
constexpr float kGoldLineThin = 0.8f;
constexpr float kLineBoxExtra = 100.0f;
constexpr float kStrikeAfterLine = 1.0f / 3.0f;
constexpr float kStruckGrow = 1.05f;
constexpr float kStruckGrowTime = 0.2f;
// The gold blast of the no-new-blocks effect.
constexpr float kGoldFaDianExtra = 0.5f;
constexpr float kBlastLife = 0.6f;
constexpr float kFollowerWait = 0.8f;
constexpr float kFollowerFlight = 0.6f;
constexpr float kFollowerLinger = 1.0f;
constexpr float kFollowerSwing = 600.0f;
// The jitter of struck blocks.
constexpr int kJitter = 10;
constexpr float kJitterStep = 0.1f;
// The highlight a bronze cut lays over the block it cuts.
constexpr float kCutHighlightFade = 0.2f;

constexpr int kVibrateSelect = 3;
constexpr int kVibrateSplit = 4;

// Gives the length part of an animation name, held within 1 to 4: a length of 6 yields "4", and 0
// yields "1".
std::string Len(int length) { return std::to_string(std::clamp(length, 1, kMaxLength)); }

// The angle from straight up to `d`, negative when d points to the right.
float AngleFromUp(Vec2 d) {
  const float length = d.Length();
  // Two equal points have no direction; this also avoids a division by zero.
  if (length <= 0.0f) return 0.0f;
  // Rounding can push the quotient slightly past 1, for which acos gives NaN, hence the clamp.
  // acos only covers 0 to 180, so the side comes from the sign of x: a target to the right gives
  // -90, one to the left 90.
  const float angle = std::acos(std::clamp(d.y / length, -1.0f, 1.0f)) * 180.0f / kPi;
  return d.x > 0.0f ? -angle : angle;
}

void Play(Node& node, const std::string& animation, bool loop) {
  if (auto* anim = node.GetComponent<SkeletonAnimation>()) anim->SetAnimation(0, animation, loop);
}

// A destroyed node can still be held by a shared pointer, so a successful lock alone is not
// enough. A node under a switched-off parent counts as inactive too.
bool Active(const std::weak_ptr<Node>& weak) {
  const auto node = weak.lock();
  return node && !node->IsDestroyed() && node->ActiveInHierarchy();
}

}  // namespace

// Gives null when no source is set, so callers check the result before use.
BlockItem* EffectController::ItemAt(int posIndex) const {
  if (itemSource) return itemSource(posIndex);
  return nullptr;
}

Vec2 EffectController::CellCentreOnLayer(int posIndex) const {
  return BoardPointOnLayer({Constant::BlockGroupEdgeLeft + (Blocks::GetLieByPos(posIndex) + 0.5f) * Constant::BlockWidth,
                            Constant::BlockGroupEdgeBottom + (Blocks::GetHangByPos(posIndex) + 0.5f) * Constant::BlockHeight});
}

// Only y moves to the middle of the cell while x stays at the corner, so the point lies on the
// cell's side edge, where a block is cut, and not in its centre as with CellCentreOnLayer.
Vec2 EffectController::CutPosition(int posIndex) const {
  const Vec3 corner = Blocks::GetLocalPosByPosIndex(posIndex);
  return BoardPointOnLayer({corner.x, corner.y + Constant::BlockHeight / 2.0f});
}

// The copy is not pooled: whoever asks for it has to destroy it.
std::shared_ptr<Node> EffectController::PlaceCopy(const Node& prefab, Vec2 at, float scale) {
  std::shared_ptr<Node> copy = Instantiate(prefab, _effGroup.get());
  copy->position = at;
  copy->scale = {scale, scale};
  return copy;
}

// Plays a one-off animation on a fresh copy and destroys the copy after `life`. A missing prefab
// is accepted here, whereas PlaceCopy and FlyCutter need a loaded one.
void EffectController::PlayImpact(const std::shared_ptr<Node>& prefab, Vec2 at, const std::string& animation, float life) {
  if (!prefab) return;
  std::shared_ptr<Node> impact = PlaceCopy(*prefab, at);
  Play(*impact, animation, false);
  After(life, [impact] { impact->Destroy(); });
}

void EffectController::BurstCutBlock(BlockItem* item) {
  if (!item) return;
  if (item->HaveIce()) {
    ShowClearIceEff(item);
  } else {
    ShowClearBlockEff(item, false);
  }
}

// Sends one cutter to a cut point and shows the hit there. When several cutters go for the same
// block, only the one marked `last` bursts it, so it bursts once.
void EffectController::FlyCutter(const std::shared_ptr<Node>& prefab, Vec2 from, Vec2 to, const std::string& hit,
                                 bool last, const std::weak_ptr<Node>& cutItem) {
  std::shared_ptr<Node> cutter = PlaceCopy(*prefab, from);
  if (Node* sankai = cutter->Find("sankai")) sankai->SetActive(true);
  Play(*cutter, "dfly_2", true);
  // The callback holds the prefab too, because it copies it again for the impact after the flight.
  Tweens::Move(*cutter, to, kCutterFlight)->SetEase(Ease::Linear).OnComplete([this, prefab, cutter, to, hit, last, cutItem] {
    const auto item = cutItem.lock();
    // If the block has gone during the flight, the cutter vanishes without a hit. An empty weak
    // pointer takes the same way.
    if (!item || item->IsDestroyed()) {
      cutter->Destroy();
      return;
    }
    PlayImpact(prefab, to, hit, kBurstLife);
    After(kCutterLinger, [cutter] { cutter->Destroy(); });
    if (last) BurstCutBlock(item->GetComponent<BlockItem>());
  });
}

// ---- Bronze ----

void EffectController::ShowClearSpecialEffBronze(int bronzePosIndex, const std::vector<std::array<int, 2>>& splitInfo) {
  Note("ShowClearSpecialEffBronze", std::to_string(bronzePosIndex) + " " + nlohmann::json(splitInfo).dump());
  BlockItem* bronze = ItemAt(bronzePosIndex);
  if (!bronze) return;
  // Any scene version other than these two shows nothing.
  if (Constant::SceneVersion == "2") ShowClearSpecialEffBronze2(*bronze, splitInfo);
  if (Constant::SceneVersion == "3") ShowClearSpecialEffBronze3(*bronze, splitInfo);
}

void EffectController::ShowClearSpecialEffBronze2(BlockItem& bronze, const std::vector<std::array<int, 2>>& splitInfo) {
  if (!_bronzeClear2) return;
  const Vec2 from = ItemPointOnLayer(bronze, ItemImageOffset(bronze));
  PlayImpact(_bronzeClear2, from, "dabao", kBurstLife);
  // Each entry holds the position of the block to cut, then the cell at whose edge it is cut.
  for (const auto& split : splitInfo) {
    BlockItem* cut = ItemAt(split[0]);
    if (!cut) continue;
    const int length = cut->GetLength();
    const int difference = split[1] - split[0];
    std::string hit = "beiji_" + Len(length);
    // A block of length 3 can be cut in two places: one at position 4 cut at 5 has a difference of
    // 1 and plays beiji_3_zuo, cut at 6 it plays beiji_3_you.
    if (length == 3) hit = difference == 1 ? "beiji_3_zuo" : "beiji_3_you";
    // Each block gets a single cutter here, so it is also the last one.
    FlyCutter(_bronzeClear2, from, CutPosition(split[1]), hit, true, cut->GetNode().weak_from_this());
  }
}

// Runs in two stages for each cut: a pooled line flies to the cut point and highlights the block,
// then 0.3 seconds later the block is hidden and the cutting animation plays in its place.
void EffectController::ShowClearSpecialEffBronze3(BlockItem& bronze, const std::vector<std::array<int, 2>>& splitInfo) {
  if (!_clearSpecialEffBronze3 || !_clearSpecialEffBronzeLine3) return;
  // The pools are filled on first use, which has to come after the check that both templates are
  // there.
  if (!_clearSpecialEffBronzePool.HaveObjectBase()) _clearSpecialEffBronzePool.CreateObject(_clearSpecialEffBronze3, 1);
  if (!_clearSpecialEffBronzeLinePool.HaveObjectBase()) _clearSpecialEffBronzeLinePool.CreateObject(_clearSpecialEffBronzeLine3, 1);
  const Vec2 from = ItemPointOnLayer(bronze, ItemImageOffset(bronze));
  for (const auto& split : splitInfo) {
    BlockItem* cut = ItemAt(split[0]);
    // The entry is skipped when neither of its two cells holds a block in the board data.
    if (!cut || !(Blocks::HaveBlock(split[0]) || Blocks::HaveBlock(split[1]))) continue;
    const int length = cut->GetLength();
    const int difference = split[1] - split[0];
    std::string animation = "qiege" + Len(length) + "_" + std::to_string(cut->GetColor());
    // Length 3 needs a letter for the side: a block of colour 2 at position 4 cut at 6 plays
    // qiege3_2Z, cut at 5 it plays qiege3_2Y.
    if (length == 3) animation += difference == 2 ? "Z" : "Y";
    const Vec2 to = CutPosition(split[1]);
    std::shared_ptr<Node> line = _clearSpecialEffBronzeLinePool.Get();
    PlaceOnLayer(*line, from, 1.0f);
    // The block may be destroyed before the line lands, so only a weak pointer travels with the
    // tween.
    std::weak_ptr<Node> weakCut = cut->GetNode().weak_from_this();
    const auto self = Self();
    Tweens::Move(*line, to, kLineFlight)->SetEase(Ease::Linear).OnComplete([this, self, line, weakCut, to, animation] {
      if (Gone(self)) return;
      if (Active(weakCut)) ShowClearSpecialEdgeEff(weakCut.lock()->GetComponent<BlockItem>(), 0.0f, 1.0f, kCutHighlightFade);
      if (onVibrate) onVibrate(kVibrateSelect);
      // Counted whether or not an onVibrate callback is set.
      if (Constant::GameStatusData) ++Constant::GameStatusData->SpecialBlueSelectShake;
      After(kCutAfterHit, [this, line, weakCut, to, animation] {
        Recycle(_clearSpecialEffBronzeLinePool, line);
        // Hidden in the same step that starts the cutting animation, so the two do not show
        // together.
        if (const auto cutNode = weakCut.lock()) cutNode->SetActive(false);
        std::shared_ptr<Node> effect = _clearSpecialEffBronzePool.Get();
        PlaceOnLayer(*effect, to, 1.0f);
        // Replaces the scale of 1 set by PlaceOnLayer, to fit the effect to the blocks' width and
        // height ratios.
        effect->scale = {Constant::WRatio, Constant::HRatio};
        Play(*effect, animation, false);
        if (onVibrate) onVibrate(kVibrateSplit);
        if (Constant::GameStatusData) ++Constant::GameStatusData->SpecialBlueSplitShake;
        PutBackAfter(_clearSpecialEffBronzePool, effect, kCutLife);
      });
    });
  }
}

// ---- Gold ----

void EffectController::ShowClearSpecialEffGold(int goldPosIndex, const std::vector<int>& edgeBlocks) {
  Note("ShowClearSpecialEffGold", std::to_string(goldPosIndex) + " " + nlohmann::json(edgeBlocks).dump());
  BlockItem* gold = ItemAt(goldPosIndex);
  if (!gold) return;
  // The gold block's discharge has to outlast the strikes, which come one interval apart, so its
  // life grows by one interval per listed block.
  const float life = Constant::SpecialGoldClearTime + Constant::ClearWaitTime + kGoldFaDianExtra +
                     Constant::SpecialGoldClearIntervalTime * static_cast<float>(edgeBlocks.size());
  if (Constant::SceneVersion == "2") ShowClearSpecialEffGold2(*gold, edgeBlocks, life);
  if (Constant::SceneVersion == "3") ShowClearSpecialEffGold3(*gold, edgeBlocks, life);
}

// Beams go out one after another, each with a hit on its block, and when `life` is over all struck
// blocks burst together.
void EffectController::ShowClearSpecialEffGold2(BlockItem& gold, const std::vector<int>& edgeBlocks, float life) {
  if (!_goldClear2 || !_goldXian2) return;
  if (!_clearSpecialEffShanBaoPool.HaveObjectBase()) _clearSpecialEffShanBaoPool.CreateObject(_goldClear2, kShanBaoStock);
  const Vec2 from = ItemPointOnLayer(gold, ItemImageOffset(gold));
  PlayImpact(_goldClear2, from, "y_fadian_" + Len(gold.GetLength()), life);
  for (std::size_t i = 0; i < edgeBlocks.size(); ++i) {
    BlockItem* struck = ItemAt(edgeBlocks[i]);
    if (!struck) continue;
    // Counts from 1, so the first beam leaves one interval after the start. It follows the list
    // index, so an entry without a block leaves a gap in the rhythm.
    const float k = static_cast<float>(i + 1);
    const Vec2 to = ItemPointOnLayer(*struck, ItemImageOffset(*struck));
    const std::string len = Len(struck->GetLength());
    std::shared_ptr<Node> xian = PlaceCopy(*_goldXian2, from);
    xian->rotation = AngleFromUp(to - from);
    // A block 300 away gets a beam at half length, 300 / 600.
    xian->scale = {1.0f, (to - from).Length() / kXianLength};
    // Made now but kept dark until its turn, with the end points already fixed.
    xian->SetActive(false);
    After(Constant::SpecialGoldClearIntervalTime * k, [this, xian, to, len] {
      xian->SetActive(true);
      Play(*xian, SpecialPrefabs::GoldXianAnim, false);
      After(kXianLife, [xian] { xian->Destroy(); });
      After(kFrame, [this, to, len] {
        PlayImpact(_goldClear2, to, "jizhong_" + len, kHitLife);
        std::shared_ptr<Node> shine = PlaceCopy(*_goldClear2, to);
        Play(*shine, "y_fadian_" + len, true);
        After(kHitShineLife, [shine] { shine->Destroy(); });
      });
    });
    // Taken from the pool at once and kept switched off until `life` has passed.
    std::shared_ptr<Node> burst = _clearSpecialEffShanBaoPool.Get();
    PlaceOnLayer(*burst, to, kShanBaoScale);
    burst->SetActive(false);
    After(life, [this, burst] {
      // The burst may have been destroyed during the wait; such a node must not be played or put
      // back into the pool.
      if (burst->IsDestroyed()) return;
      burst->SetActive(true);
      Play(*burst, "shanbao", false);
      PutBackAfter(_clearSpecialEffShanBaoPool, burst, kShanBaoLife);
    });
  }
}

void EffectController::ShowClearSpecialEffGold3(BlockItem& gold, const std::vector<int>& edgeBlocks, float life) {
  if (!_clearSpecialEffGold3 || !_clearSpecialEffGoldLine3 || !gold.GetNode().ActiveInHierarchy()) return;
  std::shared_ptr<Node> shock = _clearSpecialEffGold3->Clone();
  // Fixed to the item's image and not to the effect layer, so the shock goes along with the block.
  AttachToItemImage(gold, *shock);
  SpecialPrefabs::SizeGoldShock(*shock, gold.GetNode().size);
  Play(*shock, Len(gold.GetLength()), true);
  if (Node* marker = FindMarker(gold, static_cast<int>(BlockSpecial::Gold))) {
    if (Node* glow = marker->Find("glow")) glow->SetActive(true);
  }
  After(life, [shock] { shock->Destroy(); });
  const Vec2 from = ItemPointOnLayer(gold, ItemImageOffset(gold));
  // Counts only the blocks really struck, starting from 0: the first line appears without delay
  // and missing blocks leave no gap, unlike in version "2".
  int k = 0;
  for (int pos : edgeBlocks) {
    BlockItem* struck = ItemAt(pos);
    if (!struck || !struck->GetNode().ActiveInHierarchy()) continue;
    const Vec2 to = ItemPointOnLayer(*struck, ItemImageOffset(*struck));
    const Vec2 d = to - from;
    // At 810 away the reach is 1.5, which scales the line to 1.5 long and 1.2 thick; at 270 it is
    // 0.5 long but stays 0.8 thick, so near targets do not get a hair-thin line.
    const float reach = d.Length() / kGoldLineLength;
    std::shared_ptr<Node> line = PlaceCopy(*_clearSpecialEffGoldLine3, from);
    // The line's box spans the way up or down; the line starts at the gold block.
    const float boxHeight = std::fabs(d.y) + kLineBoxExtra;
    line->size = {2.0f * std::max(Constant::ScreenWidth, 1.0f), boxHeight};
    Node* lineEff = line->Find("lineEff");
    if (lineEff) {
      // The line effect stretches along x, so its zero direction is to the right and not up: a
      // target to the right gives -90 + 90 = 0.
      lineEff->rotation = AngleFromUp(d) + 90.0f;
      lineEff->scale = {reach, reach <= 1.0f ? kGoldLineThin : kGoldLineThin * reach};
    }
    if (d.y < 0.0f) {
      // For a target below, the box drops by its whole height and the effect is lifted by as much
      // inside it, so the line still begins at the gold block. With d.y = -200 both shifts are
      // 300.
      line->position.y -= boxHeight;
      if (lineEff) lineEff->position.y = boxHeight;
    }
    line->SetActive(false);
    // The list keeps the line until RemoveClearSpecialEffGoldFaDianEff. That may come before the
    // line's turn, so the delayed call below holds it weakly and checks again.
    _xianEffList.push_back(line);
    std::weak_ptr<Node> weakLine = line;
    std::weak_ptr<Node> weakStruck = struck->GetNode().weak_from_this();
    After(Constant::SpecialGoldClearIntervalTime * static_cast<float>(k), [this, weakLine, weakStruck] {
      const auto l = weakLine.lock();
      if (!l || l->IsDestroyed()) return;
      l->SetActive(true);
      if (Node* eff = l->Find("lineEff")) Play(*eff, SpecialPrefabs::GoldLineAnim, false);
      After(kStrikeAfterLine, [this, weakStruck] { StrikeWithGold3(weakStruck); });
    });
    ++k;
  }
}

// Checks the block afresh, since it was chosen before two delays. The shock stays on it until the
// list is cleared at the end.
void EffectController::StrikeWithGold3(const std::weak_ptr<Node>& struck) {
  if (!Active(struck)) return;
  const auto node = struck.lock();
  auto* item = node->GetComponent<BlockItem>();
  if (!item) return;
  std::shared_ptr<Node> shock = _clearSpecialEffGold3->Clone();
  AttachToItemImage(*item, *shock);
  SpecialPrefabs::SizeGoldShock(*shock, node->size);
  Play(*shock, Len(item->GetLength()), true);
  if (Node* glow = shock->Find("fangdianEff")) glow->SetActive(true);
  _fadianEffList.push_back(shock);
  Tweens::Scale(*node, kStruckGrow, kStruckGrowTime);
  // Drawn after its siblings, so the enlarged block lies over its neighbours.
  node->SetAsLastSibling();
  ShowBlockItemShakeEff(node.get());
}

void EffectController::ShowClearSpecialEffGoldSplit(int goldPosIndex, const std::vector<std::vector<int>>& edgeToNew) {
  Note("ShowClearSpecialEffGoldSplit", std::to_string(goldPosIndex) + " " + nlohmann::json(edgeToNew).dump());
  if (Constant::SceneVersion != "2" || !_goldClear2) return;
  BlockItem* gold = ItemAt(goldPosIndex);
  if (!gold) return;
  const Vec2 from = ItemPointOnLayer(*gold, ItemImageOffset(*gold));
  PlayImpact(_goldClear2, from, "dabao", kBurstLife);
  // Each entry starts with the block to split, followed by the cells to cut at. For {4, 5, 6}
  // cutters fly to 5 and 6, and the second one bursts the block at 4; an entry with just one
  // number sends none.
  for (const auto& split : edgeToNew) {
    if (split.empty()) continue;
    BlockItem* cut = ItemAt(split[0]);
    // Without a block the pointer stays empty, and FlyCutter then drops the cutters on arrival.
    const std::weak_ptr<Node> weakCut = cut ? cut->GetNode().weak_from_this() : std::weak_ptr<Node>{};
    for (std::size_t piece = 1; piece < split.size(); ++piece) {
      FlyCutter(_goldClear2, from, CutPosition(split[piece]), "beiji_2", piece + 1 == split.size(), weakCut);
    }
  }
}

// Plays the blast on the gold block, then sends a follower in a curve to the ready row, where its
// arrival sets off the ice.
void EffectController::ShowClearSpecialEffGoldOnly(BlockItem* goldItem) {
  Note("ShowClearSpecialEffGoldOnly", Describe(goldItem));
  if (!goldItem || !_goldClear2 || !_readyBgIceGenSuiEff) return;
  const Vec2 from = ItemPointOnLayer(*goldItem, ItemImageOffset(*goldItem));
  PlayImpact(_goldClear2, from, "y_fadian_" + Len(goldItem->GetLength()), kBlastLife);
  std::shared_ptr<Node> follower = PlaceCopy(*_readyBgIceGenSuiEff, from);
  // Kept dark for 0.8 seconds, until the blast, which lasts 0.6, is over.
  follower->SetActive(false);
  // The centre of the ready row.
  const float readyY = readyGroup ? _effGroup->CanvasToLocal(readyGroup->WorldPosition()).y
                                  : Constant::BlockGroupEdgeBottom - Constant::BlockHeight / 2.0f;
  // The flight ends in the middle of the layer. Without a readyGroup the height is taken as half a
  // block below the board's lower edge.
  const Vec2 end{0.0f, readyY};
  After(kFollowerWait, [this, follower, from, end] {
    follower->SetActive(true);
    // Swings out to one side on its way down, away from the nearer edge.
    const float side = from.x <= 0.0f ? kFollowerSwing : -kFollowerSwing;
    // The control points lie at one and two thirds of the drop, both 600 to the side. From (-100,
    // 600) down to y = -300 they are (500, 300) and (500, 0).
    const Vec2 c1{from.x + side, from.y + (end.y - from.y) / 3.0f};
    const Vec2 c2{from.x + side, from.y + (end.y - from.y) * 2.0f / 3.0f};
    const auto self = Self();
    Tweens::Path(*follower, c1, c2, end, kFollowerFlight)->OnComplete([this, self, follower] {
      if (Gone(self)) return;
      After(kFollowerLinger, [follower] { follower->Destroy(); });
      // Asked on arrival and not at launch, so no ice is laid if the effect has ended in the
      // meantime.
      if (isSpecialGoldEffNoNewBlocks && isSpecialGoldEffNoNewBlocks()) AddReadyIceEff();
    });
  });
}

// Destroys the shocks and lines of version "3". Lines still waiting for their turn find themselves
// destroyed and stop there.
void EffectController::RemoveClearSpecialEffGoldFaDianEff() {
  Note("RemoveClearSpecialEffGoldFaDianEff");
  for (auto* list : {&_fadianEffList, &_xianEffList}) {
    for (const auto& node : *list) {
      if (node && !node->IsDestroyed()) node->Destroy();
    }
    list->clear();
  }
}

void EffectController::ShowBlockItemShakeEff(Node* gObj) {
  Note("ShowBlockItemShakeEff");
  if (!gObj) return;
  // The position at this moment becomes the point the jitter returns to, so the block should be at
  // rest in its place when this is called.
  Jitter(gObj->weak_from_this(), gObj->position);
}

void EffectController::Jitter(const std::weak_ptr<Node>& weak, Vec2 home) {
  // This is what ends the jitter: the chain goes on until the block is destroyed or switched off.
  if (!Active(weak)) return;
  const auto node = weak.lock();
  std::uniform_int_distribution<int> offset(-kJitter, kJitter);
  // Both axes get a whole offset from -10 to 10, measured from home and not from the last point,
  // so the block does not drift away.
  const Vec2 out = home + Vec2{static_cast<float>(offset(_shakeRng)), static_cast<float>(offset(_shakeRng))};
  // One step out and back; the next one is drawn when it is over.
  auto sequence = Tweens::MakeSequence();
  sequence->Append(Tweens::Move(*node, out, kJitterStep)->SetEase(Ease::Linear));
  sequence->Append(Tweens::Move(*node, home, kJitterStep)->SetEase(Ease::Linear));
  const auto self = Self();
  // The block is held weakly between steps, and each round of 0.2 seconds starts the next with the
  // same home.
  sequence->AppendCallback([this, self, weak, home] {
    if (!Gone(self)) Jitter(weak, home);
  });
}

}  // namespace gemglide
