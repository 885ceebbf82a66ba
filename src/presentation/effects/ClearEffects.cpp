// Clear effects: the bursts where cleared cells were, the frozen bursts of
// thawing blocks, the wind before blocks freeze, the row light of the second
// chance and the guided game, the level-progress flash, the white highlight
// other effects lay over blocks, and the grey-out of the game-over sequence.
#include <array>
#include <cstdint>
#include <string>

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/Tweens.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/EffectController.h"
#include "profile/GameStatus.h"

namespace gemglide {

namespace {

constexpr float kClearBurstLife = 5.0f;
constexpr float kIceBurstLife = 1.0f;
constexpr float kWindLife = 3.0f;
constexpr float kRowLightFadeIn = 0.5f;
constexpr float kRowLightMargin = 80.0f;
// Passed as the row number, this value asks ShowSecondChanceClearHangEff for the whole
// second-chance band instead of a single row.
constexpr int kSecondChanceBand = 100;
constexpr float kLevelFlashDelay = 0.6f;
constexpr float kLevelFlashTime = 1.0f;
constexpr float kGrayFadeIn = 0.3f;
constexpr const char* kGrayName = "BlockItemGrayEff";
constexpr Color kGrayTint{0.45f, 0.45f, 0.5f, 1.0f};

// The tint of the bursts' glow layers by colour index (0 white for special
// blocks and stones), each at alpha 100/255.
const std::array<Color, 6>& ClearBlockEffColors() {
  static const std::array<Color, 6> colors{
      Color::FromBytes(255, 255, 255, 100), Color::FromBytes(59, 75, 255, 100),  Color::FromBytes(145, 252, 131, 100),
      Color::FromBytes(216, 61, 255, 100),  Color::FromBytes(253, 49, 49, 100),  Color::FromBytes(255, 206, 78, 100)};
  return colors;
}

// Any colour outside 1 to 5 falls back to slot 0, so the result can index the six-entry tables
// without a further check.
int ColorSlot(int color) { return color >= 1 && color <= 5 ? color : 0; }

// Starts one named child of a burst. A layer the burst lacks is skipped without error, which lets
// the scene versions use different layer names. The node is activated first because StopLayers has
// parked it, and sprite, colour and seed are set before Play so that the new run uses them.
void PlayLayer(Node& burst, const char* layer, std::shared_ptr<Sprite> sprite, Color tint, std::uint32_t seed) {
  Node* node = burst.Find(layer);
  auto* particles = node ? node->GetComponent<ParticleBurst>() : nullptr;
  if (!particles) return;
  node->SetActive(true);
  particles->parkWhenDone = true;
  particles->sprite = std::move(sprite);
  particles->SetColor(tint);
  particles->Seed(seed);
  particles->Clear();
  particles->Play();
}

// Empties every layer and parks it: a burst plays only some of its layers,
// and the frame's passes skip the parked ones.
void StopLayers(Node& burst) {
  for (const auto& child : burst.Children()) {
    if (auto* particles = child->GetComponent<ParticleBurst>()) {
      particles->Clear();
      child->SetActive(false);
    }
  }
}

}  // namespace

// Dresses a pooled burst for one cell and starts it. All layers are stopped first, since the
// previous use may have played a different set. Scene version "3" uses the layers xx, k, k2, boom
// and boom1; the other versions use eff1 to eff4.
void EffectController::PlayClearBurst(const std::shared_ptr<Node>& burst, int color, int special, bool ice) {
  StopLayers(*burst);
  // The unsigned product wraps and spreads consecutive counters far apart: 1 gives 2654435761 and
  // 2 gives 1013904226. The small offsets added below then give each layer of one burst its own
  // seed.
  const std::uint32_t seed = _burstSeed++ * 2654435761u;
  const int slot = ColorSlot(color);
  const Color white{};
  if (Constant::SceneVersion == "3") {
    if (ice) {
      PlayLayer(*burst, "xx", _iceTextures[3], white, seed);
      PlayLayer(*burst, "k", _iceTextures[1], white, seed + 1);
      PlayLayer(*burst, "k2", _iceTextures[2], white, seed + 2);
      // The two boom layers share a picture, so only their seeds and their own particle settings
      // tell them apart.
      PlayLayer(*burst, "boom", _iceTextures[0], white, seed + 3);
      PlayLayer(*burst, "boom1", _iceTextures[0], white, seed + 4);
      return;
    }
    PlayLayer(*burst, "xx", _sprites.star[slot], white, seed);
    PlayLayer(*burst, "k", _sprites.yuan[slot], white, seed + 1);
    PlayLayer(*burst, "k2", _sprites.shu[slot], white, seed + 2);
    PlayLayer(*burst, "boom", _sprites.four[slot], white, seed + 3);
    PlayLayer(*burst, "boom1", _sprites.four[slot], white, seed + 4);
    return;
  }
  std::shared_ptr<Sprite> big = _sprites.big[slot], little = _sprites.little[slot];
  Color tint = ClearBlockEffColors()[static_cast<std::size_t>(slot)];
  // The order decides which look wins: ice first, then stone, then any other special block, which
  // takes the slot 0 pictures whatever its colour. An ordinary block keeps the pictures and tint
  // of its colour.
  if (ice) {
    big = _sprites.iceBig;
    little = _sprites.iceLittle;
    tint = ClearBlockEffColors()[0];
  } else if (special == static_cast<int>(BlockSpecial::Stone)) {
    big = _sprites.stoneBig;
    little = _sprites.stoneLittle;
    tint = ClearBlockEffColors()[0];
  } else if (special != 0) {
    big = _sprites.big[0];
    little = _sprites.little[0];
    tint = ClearBlockEffColors()[0];
  }
  PlayLayer(*burst, "eff1", big, white, seed);
  PlayLayer(*burst, "eff2", little, white, seed + 1);
  PlayLayer(*burst, "eff3", _sprites.tintDot, tint, seed + 2);
  PlayLayer(*burst, "eff4", _sprites.tintDot, tint, seed + 3);
}

// Copies everything it needs from the item, then waits for the score group to load. The bursts
// start ClearEffDelayTime after that, while the score pop-up is shown as soon as the group is
// there. The callbacks must not capture the item, which may be gone by then.
void EffectController::ShowClearBlockEff(BlockItem* item, bool showScoreEff) {
  Note("ShowClearBlockEff", Describe(item) + " " + std::to_string(showScoreEff));
  if (!item) return;
  // What the bursts need is taken now: the turn removes the item at once.
  const int length = item->GetLength();
  const int color = item->GetColor();
  const int special = item->GetSpecial();
  std::vector<Vec2> cells;
  for (int i = 0; i < length; ++i) {
    // The centre of cell i in the item's own space, turned into a layer point: for i = 2 the x is
    // 2.5 block widths, at half the block height.
    cells.push_back(ItemPointOnLayer(*item, {(i + 0.5f) * Constant::BlockWidth, Constant::BlockHeight / 2.0f}));
  }
  const Vec2 centre = ItemPointOnLayer(*item, ItemImageOffset(*item));
  // Counted at once, outside the load callback, so the statistic does not depend on when the
  // effect plays.
  if (special == static_cast<int>(BlockSpecial::Stone) && Constant::GameStatusData) {
    ++Constant::GameStatusData->StoneCountClear;
  }
  LoadScoreGroup([this, cells, color, special, length, centre, showScoreEff](const TaskResult&) {
    After(Constant::ClearEffDelayTime, [this, cells, color, special] {
      for (const Vec2& cell : cells) {
        std::shared_ptr<Node> burst = _clearBlockEffPool.Get();
        PlaceOnLayer(*burst, cell, 1.0f);
        PlayClearBurst(burst, color, special, false);
        PutBackAfter(_clearBlockEffPool, burst, kClearBurstLife);
      }
    });
    if (showScoreEff && Constant::SceneVersion != "3") ShowBlockScorePopUp(centre, length, special != 0);
  });
}

// Plays bursts inside another node, with points in that node's own coordinates. The parent is held
// weakly while the group loads, so if it is destroyed in the meantime nothing is played. The
// bursts still come from the shared pool and go back to it after the given seconds.
void EffectController::ShowClearBurstsIn(Node& parent, const std::vector<Vec2>& points, int color, float scale,
                                         float seconds) {
  std::weak_ptr<Node> weakParent = parent.shared_from_this();
  LoadScoreGroup([this, weakParent, points, color, scale, seconds](const TaskResult&) {
    const std::shared_ptr<Node> owner = weakParent.lock();
    if (!owner || owner->IsDestroyed()) return;
    for (const Vec2& point : points) {
      std::shared_ptr<Node> burst = _clearBlockEffPool.Get();
      if (!burst) return;
      owner->AddChild(burst);
      burst->position = point;
      burst->scale = {scale, scale};
      burst->rotation = 0.0f;
      PlayClearBurst(burst, color, 0, false);
      PutBackAfter(_clearBlockEffPool, burst, seconds);
    }
  });
}

// Plays the ice look of the clear burst on every cell of a thawing block. Only scene versions "2"
// and "3" have it; any other version returns after the call is noted.
void EffectController::ShowClearIceEff(BlockItem* item) {
  Note("ShowClearIceEff", Describe(item));
  if (!item) return;
  const std::string& version = Constant::SceneVersion;
  if (version != "2" && version != "3") return;
  if (version == "3") {
    // The block stays: settle it exactly on its cell before it bursts.
    Node& node = item->GetNode();
    // Running tweens are stopped before the position and scale are written, otherwise they would
    // go on to move the block off its cell.
    Tweens::KillTarget(node);
    const int pos = item->GetPosIndex();
    node.position = {static_cast<float>(Constant::BlockGroupEdgeLeft + Constant::BlockWidth * Blocks::GetLieByPos(pos)),
                     static_cast<float>(Constant::BlockGroupEdgeBottom + Constant::BlockHeight * Blocks::GetHangByPos(pos))};
    node.scale = {1.0f, 1.0f};
  }
  // Measured after the settling above, because the layer points follow from the node's current
  // position and scale.
  std::vector<Vec2> cells;
  for (int i = 0; i < item->GetLength(); ++i) {
    cells.push_back(ItemPointOnLayer(*item, {(i + 0.5f) * Constant::BlockWidth, Constant::BlockHeight / 2.0f}));
  }
  const int color = item->GetColor();
  LoadIceGroup([this, cells, color](const TaskResult&) {
    After(Constant::ClearEffDelayTime, [this, cells, color] {
      for (const Vec2& cell : cells) {
        std::shared_ptr<Node> burst = _clearBlockEffPool.Get();
        PlaceOnLayer(*burst, cell, 1.0f);
        // The special kind is passed as 0 because the ice flag is tested first and settles the
        // pictures by itself.
        PlayClearBurst(burst, color, 0, true);
        PutBackAfter(_clearBlockEffPool, burst, kIceBurstLife);
      }
    });
  });
}

// Starts the load without a callback and lets WhenTemplateReady poll the pool until the template
// is there. The sound is played together with the particles, so a slow load delays both alike.
void EffectController::ShowWindEff() {
  Note("ShowWindEff");
  LoadWindGroup();
  WhenTemplateReady(_windEffPool, [this] {
    std::shared_ptr<Node> wind = _windEffPool.Get();
    PlaceOnLayer(*wind, {}, 1.0f);
    // The shared counter moves on by one for each gust, while the local copy counts through the
    // emitters so that each gets a different seed.
    std::uint32_t seed = _burstSeed++;
    wind->Visit([&seed](Node& n) {
      if (auto* particles = n.GetComponent<ParticleBurst>()) {
        particles->Clear();
        particles->Seed(seed++ * 40503u);
        particles->Play();
      }
      return true;
    });
    PlaySound("wind");
    PutBackAfter(_windEffPool, wind, kWindLife);
  });
}

// Lights one row, or the whole band, then calls back while the light is at its full strength and
// fades it out. The panel is a fresh copy of the template, not a pooled one, and is destroyed at
// the end.
void EffectController::ShowSecondChanceClearHangEff(std::function<void()> callback, int hang) {
  Note("ShowSecondChanceClearHangEff", std::to_string(hang));
  const int bh = Constant::BlockHeight;
  int y = 0, height = 0;
  if (hang == kSecondChanceBand) {
    // The vertical middle of the band, halved last to stay in whole numbers. With, say, a block
    // height of 100, 3 rows starting at row 2 and a bottom edge of -500, this gives (700 - 1000) /
    // 2 = -150, midway between -300 and 0.
    y = (bh * (Constant::SecondChanceHangNum + 2 * Constant::SecondChanceHangStart) + 2 * Constant::BlockGroupEdgeBottom) / 2;
    height = bh * Constant::SecondChanceHangNum;
  } else {
    // The middle of a single row: row 3 with a block height of 100 lies 350 above the bottom edge.
    y = hang * bh + bh / 2 + Constant::BlockGroupEdgeBottom;
    height = bh;
  }
  std::shared_ptr<Node> panel = Instantiate(*_rowLightTemplate, _effGroup.get());
  panel->position = {0.0f, static_cast<float>(y)};
  panel->size = {Constant::Lie * Constant::BlockWidth + kRowLightMargin, height + kRowLightMargin};
  // The fade only runs towards its target, so the light has to start clear.
  if (auto* image = panel->GetComponent<Image>()) image->color.a = 0.0f;
  Tweens::Fade(*panel, 1.0f, kRowLightFadeIn);
  // The wait counts from the start of the fade-in, hence the sum. The lambda's shared pointer
  // keeps the panel available until the closing fade has destroyed it.
  After(kRowLightFadeIn + Constant::SecondChanceClearEffTime, [panel, callback = std::move(callback)] {
    if (callback) callback();
    Tweens::Fade(*panel, 0.0f, Constant::BlockRemoveTime)->OnComplete([panel] { panel->Destroy(); });
  });
}

void EffectController::ShowClearToLevelEff(int hangNum) {
  Note("ShowClearToLevelEff", std::to_string(hangNum));
  After(kLevelFlashDelay, [this] {
    // Tested when the delay ends, so of two calls close together the second does not restart a
    // flash that is already showing.
    if (_clearToLevelEffEnd->ActiveSelf()) return;
    _clearToLevelEffEnd->SetActive(true);
    _clearToLevelEffEnd->SetAsLastSibling();
    if (auto* anim = _clearToLevelEffEnd->GetComponent<SkeletonAnimation>()) {
      anim->SetAnimation(0, Constant::SceneVersion == "2" ? "1" : "3", false);
    }
    After(kLevelFlashTime, [this] { _clearToLevelEffEnd->SetActive(false); });
  });
}

// Two caches work together. The first goes by sprite name and answers repeated calls without
// reading pixels; the second goes by outline, so blocks that differ only in colour share one white
// picture. A null sprite yields a reference to a static null pointer. Since the name is the key,
// two different pictures must not share a name.
const std::shared_ptr<Sprite>& EffectController::WhiteSilhouette(const std::shared_ptr<Sprite>& sprite) {
  static const std::shared_ptr<Sprite> none;
  if (!sprite) return none;
  auto& cached = _silhouettes[sprite->Name()];
  if (cached) return cached;
  // A silhouette shows only the sprite's outline: its size and alpha.
  const int width = sprite->Width(), height = sprite->Height();
  // The size leads the key because alpha bytes alone are ambiguous: a 2x8 and a 4x4 sprite that
  // are both fully opaque have the same 16 bytes.
  std::string shape = std::to_string(width) + "x" + std::to_string(height) + ":";
  shape.reserve(shape.size() + static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = sprite->RowRGBA(y);
    // Takes the fourth byte of each pixel, its alpha. A row without pixel data adds nothing to the
    // key.
    for (int x = 0; row && x < width; ++x) shape.push_back(static_cast<char>(row[x * 4 + 3]));
  }
  auto& shared = _silhouettesByShape[shape];
  // The shared picture carries the name of the first sprite that had this outline.
  if (!shared) shared = EffectArt::Silhouette("white:" + sprite->Name(), sprite, Color{});
  cached = shared;
  return cached;
}

// Called for the filling of the caches, not for the results, so that the pixel scan is over before
// a highlight is needed. It covers just the sprites registered under these prefixes at the time of
// the call.
void EffectController::MakeSilhouettesAhead() {
  for (const char* prefix : {"Art/Block/", "Art/Marker/"}) {
    for (const std::string& key : Assets::Keys<Sprite>(prefix)) WhiteSilhouette(Assets::Get<Sprite>(key));
  }
}

// Fades a white copy of the block in, holds it and fades it out, then returns it to the pool. The
// whole run takes twice fadeTime plus delayTime: 0.2 and 0.5 make 0.9 seconds.
void EffectController::ShowClearSpecialEdgeEff(BlockItem* item, float delayTime, float opacity, float fadeTime) {
  Note("ShowClearSpecialEdgeEff", Describe(item) + " " + std::to_string(delayTime) + " " + std::to_string(opacity) + " " + std::to_string(fadeTime));
  if (!item) return;
  std::shared_ptr<Node> highlight = _clearSpecialEdgeEffPool.Get();
  AttachToItemImage(*item, *highlight);
  if (auto* image = highlight->GetComponent<Image>()) {
    image->sprite = WhiteSilhouette(item->GetSprite());
    image->color = Color{1.0f, 1.0f, 1.0f, 0.0f};
  }
  auto sequence = Tweens::MakeSequence();
  sequence->Append(Tweens::Fade(*highlight, opacity, fadeTime));
  sequence->AppendInterval(delayTime);
  sequence->Append(Tweens::Fade(*highlight, 0.0f, fadeTime));
  // Unlike the delays made by After, this sequence is not given the controller's node, so the
  // callback checks that the controller still exists before it touches the member pool.
  const auto self = Self();
  sequence->AppendCallback([this, self, highlight] {
    if (!Gone(self)) Recycle(_clearSpecialEdgeEffPool, highlight);
  });
}

// Lays a grey overlay over the block and leaves it there until RemoveBlockItemGrayEff takes it
// off. The overlay's name links the two methods: finding it under the item means the block is
// already grey, and a second call does nothing.
void EffectController::ShowBlockItemGrayEff(BlockItem* item) {
  Note("ShowBlockItemGrayEff", Describe(item));
  if (!item || item->GetNode().Find(kGrayName)) return;
  std::shared_ptr<Node> overlay = _blockItemGrayEffPool.Get();
  overlay->SetName(kGrayName);
  AttachToItemImage(*item, *overlay);
  if (auto* image = overlay->GetComponent<Image>()) {
    const std::string& version = Constant::SceneVersion;
    const int length = item->GetLength();
    image->color = Color{};
    if (version == "2") {
      // The block's own picture, darkened.
      image->sprite = item->GetSprite();
      image->color = kGrayTint;
    } else if (version == "3" && length >= 1 && length < static_cast<int>(_sprites.stoneByLength.size())) {
      image->sprite = _sprites.stoneByLength[static_cast<std::size_t>(length)];
    } else {
      image->sprite = _grayTemplateSprite;
    }
    // Comes after the sprite choice because kGrayTint would otherwise bring its full alpha with it
    // and the overlay would appear at once.
    image->color.a = 0.0f;
  }
  Tweens::Fade(*overlay, 1.0f, kGrayFadeIn);
}

void EffectController::RemoveBlockItemGrayEff(BlockItem* item) {
  Note("RemoveBlockItemGrayEff", Describe(item));
  if (!item) return;
  Node* overlay = item->GetNode().Find(kGrayName);
  if (!overlay) return;
  // The fade-in may still be running; left alone, it would go on changing an overlay that is back
  // in the pool or already lies on another block.
  Tweens::KillTarget(*overlay);
  Recycle(_blockItemGrayEffPool, overlay->shared_from_this());
}

}  // namespace gemglide
