/*
 * Builds in code the node trees for block markers, flashes, clears and the ready row's ice. The
 * node makers return a fresh root whose named children and clips are the contract with the effect
 * code, which looks them up by name, so a rename here has to be matched there. Skeletons that
 * depend on the live cell size are shared through a cache keyed by that size; others use the fixed
 * design cell or plain sizes. EnsureRegistered hands the makers of the version "3" prefabs to
 * Assets, so that they can be loaded by name.
 */
#include "presentation/effects/SpecialPrefabs.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "board/CellRecord.h"
#include "data/Constant.h"
#include "data/ProcessState.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/ProceduralArt.h"
#include "engine/Shading.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonBuild.h"
#include "engine/Sprite.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/PrefabParts.h"
#include "presentation/effects/SlicedImage.h"
#include "presentation/effects/SpecialEffGoldCountDown.h"

namespace gemglide {

namespace {

using prefab::AddFade;
using prefab::AddImage;
using prefab::ImageChild;
using skel::Key;
using skel::KeyXY;
using Keys = std::map<std::string, std::vector<BoneKey>>;

constexpr int kMaxLength = 4;
constexpr int kColors = 5;
constexpr float kCell = static_cast<float>(ProceduralArt::CellPixels);
const Color kBronze = Color::FromBytes(230, 150, 80);
const Color kGold = Color::FromBytes(255, 214, 90);
const Color kIce = Color::FromBytes(200, 240, 255);
const Color kWhite{};

// The block size in force now, unlike kCell, the fixed size of the art. A skeleton built from
// these fits one cell size, which is why its makers go through Cached.
float CellWidth() { return static_cast<float>(Constant::BlockWidth); }
float CellHeight() { return static_cast<float>(Constant::BlockHeight); }

// Skeletons that depend on the cell size are made once per size (and again
// after the process state is reset).
std::map<std::string, std::shared_ptr<const SkeletonData>>& SkeletonCache() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
  return cache;
}

// Looks a skeleton up under its key plus the cell size, for example "bronzeGlint@120x110", and
// runs make on a miss. Whatever else the skeleton depends on has to be part of the key, as the
// length is for the shimmer; otherwise the first result would serve later requests with other
// values. The map reference stays valid even if make adds entries.
template <typename Make>
std::shared_ptr<const SkeletonData> Cached(const std::string& key, Make make) {
  auto& entry = SkeletonCache()[key + "@" + std::to_string(Constant::BlockWidth) + "x" + std::to_string(Constant::BlockHeight)];
  if (!entry) entry = make();
  return entry;
}

// Exists for its initialiser, which registers the cache reset at program start. The cache is a
// function-local static, so it is created on first use regardless of the order in which other
// statics are set up.
[[maybe_unused]] const bool kStateRegistered =
    ProcessState::Register("SpecialPrefabs skeletons", [] { SkeletonCache().clear(); });

// Sparks flying out from the centre in `count` directions.
void SparksOut(Keys& k, const std::string& prefix, int count, float start, float end, float reach, float tilt = 0.0f) {
  // Half a step is added to the angle, so four sparks without tilt fly at 45, 135, 225 and 315
  // degrees. tilt is in radians. Bones are numbered from 1, as in AddSparkBones, and prefix and
  // count must agree with the call that made them.
  for (int i = 0; i < count; ++i) {
    const float a = tilt + 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const Vec2 to{reach * std::cos(a), reach * std::sin(a)};
    k[prefix + std::to_string(i + 1)] = {Key(0, {}, 0.2f, 0), Key(start, {}, 0.6f, 1), Key(end, to, 0.2f, 0)};
  }
}

void AddSparkBones(skel::Builder& b, const std::string& prefix, int count, const std::shared_ptr<Sprite>& sprite, float size) {
  for (int i = 0; i < count; ++i) b.Bone(prefix + std::to_string(i + 1), sprite, {size, size}, {}, 0.0f);
}

// The impact clips that the bronze clear and the gold split of scene
// version "2" share: a burst at the special block ("dabao"), the cutter
// spinning in flight ("dfly_2", on the child "sankai") and the hit where a
// block is cut ("beiji_...").
void AddImpactClips(skel::Builder& b, Color color) {
  b.Bone("core", EffectArt::Glow("Eff/ImpactCore", 128, 128, color, 1.3f), {200, 200}, {}, 0.0f)
      .Bone("ring", EffectArt::Ring("Eff/ImpactRing", 128, 6, color), {220, 220}, {}, 0.0f);
  AddSparkBones(b, "spk", 4, EffectArt::Sparkle("Eff/ImpactSpark", 48, color), 50);
  // The key times follow from the duration: at 0.5 seconds the core peaks at 0.2 and the sparks
  // light up at 0.05.
  const auto burst = [](float duration, float reach, float tilt) {
    Keys k;
    k["core"] = {Key(0, {}, 0.4f, 1), Key(duration * 0.4f, {}, 1.2f, 0.8f), Key(duration, {}, 1.4f, 0)};
    k["ring"] = {Key(0, {}, 0.3f, 1), Key(duration, {}, 1.4f, 0)};
    SparksOut(k, "spk", 4, duration * 0.1f, duration, reach, tilt);
    return skel::Clip(duration, std::move(k));
  };
  b.Anim("dabao", burst(0.5f, 160, 0.0f));
  // sankai is not a bone of this builder but the child node that FlyingCutter adds, so a root
  // using these clips needs that child too. It makes one full turn in 0.3 seconds; start and end
  // look the same, so the clip can loop.
  b.Anim("dfly_2", skel::Clip(0.3f, {{"sankai", {Key(0, {}, 1, 1, 0), Key(0.3f, {}, 1, 1, -360)}}}));
  for (int n = 1; n <= kMaxLength; ++n) b.Anim("beiji_" + std::to_string(n), burst(0.45f, 60.0f + 25.0f * n, 0.4f));
  b.Anim("beiji_3_zuo", burst(0.45f, 120, 2.4f));
  b.Anim("beiji_3_you", burst(0.45f, 120, -0.7f));
}

Node& FlyingCutter(Node& root, Color fill, Color rim) {
  Node& sankai = ImageChild(root, "sankai", EffectArt::Blade("Eff/Cutter", 96, fill, rim), {90, 90});
  sankai.SetActive(false);
  return sankai;
}

}  // namespace

// ---- Markers ----

std::shared_ptr<const SkeletonData> SpecialPrefabs::RainbowShimmer(int length) {
  return Cached("rainbowShimmer" + std::to_string(length), [length] {
    // Half the sweep, kept 30 units inside each end of the block: length 2 with 120-unit cells
    // moves the light from -90 to 90. It crosses between 0.2 and 1.2 seconds and is dark from 1.4
    // until the clip ends at 3.2.
    const float half = length * CellWidth() / 2 - 30;
    return skel::Builder("rainbowShimmer")
        .Bone("shimmer", EffectArt::Glow("Eff/Shimmer", 64, 128, Color{1, 1, 1, 0.9f}, 1.6f), {56, CellHeight() * 0.85f},
              {-half, 0}, 0.0f)
        .Anim(RainbowMarkerAnim, skel::Clip(3.2f, {{"shimmer",
                                                    {Key(0, {-half, 0}, 1, 0), Key(0.2f, {-half, 0}, 1, 0.5f),
                                                     Key(1.2f, {half, 0}, 1, 0.5f), Key(1.4f, {half, 0}, 1, 0),
                                                     Key(3.2f, {half, 0}, 1, 0)}}}))
        .Build();
  });
}

// One skeleton holds a clip for each length, named "1" to "4", and AddSpecialEff picks it by the
// block's length. The rainbow shimmer instead has a skeleton per length with a single clip name.
std::shared_ptr<const SkeletonData> SpecialPrefabs::BronzeGlint() {
  return Cached("bronzeGlint", [] {
    skel::Builder b("bronzeGlint");
    b.Bone("glint", EffectArt::Streak("Eff/BronzeGlint", 40, 128, Color::FromBytes(255, 230, 190, 200)),
           {26, CellHeight() * 0.8f}, {}, 0.0f);
    for (int n = 1; n <= kMaxLength; ++n) {
      const float half = n * CellWidth() / 2 - 24;
      b.Anim(std::to_string(n),
             skel::Clip(3.6f, {{"glint",
                                {KeyXY(0, {-half, 0}, {1, 1}, 0, -20), KeyXY(0.3f, {-half, 0}, {1, 1}, 0.7f, -20),
                                 KeyXY(1.3f, {half, 0}, {1, 1}, 0.7f, -20), KeyXY(1.5f, {half, 0}, {1, 1}, 0, -20),
                                 KeyXY(3.6f, {half, 0}, {1, 1}, 0, -20)}}}));
    }
    return b.Build();
  });
}

// Picture and skeleton are left empty, since both depend on the block's length; AddSpecialEff
// fills them in when it hangs the marker on a block.
std::shared_ptr<Node> SpecialPrefabs::MakeRainbowMarker() {
  auto root = Node::Create("SpecialEff");
  AddImage(*root, nullptr);
  root->AddComponent<SkeletonAnimation>().decorative = true;
  return root;
}

// The plain version is a bare image. The rich one adds the children "skeleton" and "mask", which
// AddSpecialEff finds by name to play the glint and to fit the sheen to the block.
std::shared_ptr<Node> SpecialPrefabs::MakeBronzeMarker(bool rich) {
  auto root = Node::Create("SpecialEffBronze");
  AddImage(*root, nullptr);
  if (!rich) return root;
  Node& skeleton = root->AddChild("skeleton");
  skeleton.AddComponent<SkeletonAnimation>().decorative = true;
  Node& mask = ImageChild(*root, "mask", EffectArt::Glow("Eff/BronzeSheen", 256, 32, Color{1, 1, 1, 0.3f}, 1.2f),
                          {MarkerDesignWidth, 26});
  mask.position = {0, kCell * 0.3f};
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeGoldMarker(bool rich) {
  auto root = Node::Create("SpecialEffGold");
  AddImage(*root, nullptr);
  if (!rich) return root;
  Node& body = root->AddChild("body");
  // Laid out at the full design width so that AddGoldMarker can fit it with one scale; the
  // twinkles are children of body and move along with it.
  body.size = {MarkerDesignWidth, kCell};
  const auto twinkle = EffectArt::Sparkle("Eff/GoldTwinkle", 64, Color::FromBytes(255, 250, 220));
  for (auto [name, x] : {std::pair{"tw1", -150.0f}, std::pair{"tw2", 30.0f}, std::pair{"tw3", 170.0f}}) {
    Node& tw = ImageChild(body, name, twinkle, {44, 44});
    tw.position = {x, 26};
    tw.GetComponent<Image>()->color.a = 0.0f;
  }
  ImageChild(*root, "shine", nullptr, {kCell, static_cast<float>(ProceduralArt::kGoldShineHeight)});
  ImageChild(*root, "frame", EffectArt::GlowFrame("Eff/GoldFrame", 160, 100, 26, 5, 12, kGold), {kCell + 40, kCell + 30});
  ImageChild(*root, "glow", EffectArt::Glow("Eff/GoldGlow", 128, 96, kGold, 1.2f), {kCell + 120, kCell + 110}).SetActive(false);
  // The marker's own animation: a calm breathing of the shine and the frame
  // and twinkles in turn.
  Keys k;
  // First and last keys match, so the loop has no jump at 2.6 seconds.
  k["shine"] = {Key(0, {}, 1, 0.15f), Key(1.3f, {}, 1, 0.6f), Key(2.6f, {}, 1, 0.15f)};
  k["frame"] = {Key(0, {}, 1, 0.35f), Key(1.3f, {}, 1, 0.85f), Key(2.6f, {}, 1, 0.35f)};
  // Each twinkle lasts 0.6 seconds from its start, giving 0.2 to 0.8, 1.0 to 1.6 and 1.8 to 2.4,
  // so they do not overlap and the last is over before the clip ends.
  const std::array<float, 3> starts{0.2f, 1.0f, 1.8f};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "tw" + std::to_string(i + 1);
    const Vec2 at = body.Find(name)->position;
    const float t = starts[static_cast<std::size_t>(i)];
    k[name] = {Key(0, at, 0.3f, 0), Key(t, at, 0.3f, 0), Key(t + 0.3f, at, 1.0f, 0.9f, 45), Key(t + 0.6f, at, 0.3f, 0, 90),
               Key(2.6f, at, 0.3f, 0, 90)};
  }
  // The builder has no bones: the clip drives the child nodes named in k. Those names must stay
  // the same as the children made above.
  root->AddComponent<SkeletonAnimation>(skel::Builder("goldMarker").Anim(GoldMarkerAnim, skel::Clip(2.6f, std::move(k))).Build())
      .decorative = true;
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeStoneMarker() {
  auto root = Node::Create("SpecialEffStone");
  AddImage(*root, nullptr);
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeIceEff() {
  auto root = Node::Create("IceEff");
  AddImage(*root, nullptr);
  AddFade(*root);
  return root;
}

// The template that AddSpecialEffGoldCountDown clones. Slot d of the frame array holds the picture
// of digit d, since ShowNum indexes it by the digit itself. num1 and num2 start without picture or
// size; ShowDigit supplies both.
std::shared_ptr<Node> SpecialPrefabs::MakeGoldCountDown() {
  auto root = Node::Create("SpecialEffGoldCountDown");
  AddFade(*root);
  ImageChild(*root, "bg", EffectArt::Glow("Eff/CountDownBg", 96, 96, Color::FromBytes(60, 30, 0, 230), 0.6f), {96, 96});
  auto& countDown = root->AddComponent<SpecialEffGoldCountDown>();
  for (int d = 0; d <= 9; ++d) {
    countDown.numSpriteFrames[static_cast<std::size_t>(d)] =
        ProceduralArt::MakeDigit(std::to_string(d), SpecialEffGoldCountDown::DigitPixels, Color::FromBytes(255, 248, 220));
  }
  ImageChild(*root, "num1", nullptr, {});
  ImageChild(*root, "num2", nullptr, {});
  return root;
}

// ---- Flashes ----

std::shared_ptr<Node> SpecialPrefabs::MakeToIceEff(int length) {
  auto root = Node::Create("ToIceEff");
  // Measured in design cells, not in the live cell size; ShowIceFlash makes up the difference by
  // scaling the version "3" flash with WRatio and HRatio.
  const float w = length * kCell, h = kCell;
  skel::Builder b("toIce" + std::to_string(length));
  b.Bone("flash", EffectArt::Glow("Eff/FreezeFlash", 128, 64, kWhite, 1.1f), {w + 60, h + 60}, {}, 0.0f)
      .Bone("frost", ProceduralArt::MakeIceOverlay(length), {w, h}, {}, 0.0f);
  const int shards = 2 * length + 2;
  AddSparkBones(b, "shard", shards, EffectArt::Sparkle("Eff/FreezeShard", 48, kIce), 44);
  Keys k;
  k["flash"] = {Key(0, {}, 0.6f, 0), Key(0.15f, {}, 1.0f, 0.9f), Key(0.6f, {}, 1.15f, 0)};
  k["frost"] = {Key(0, {}, 1.1f, 0), Key(0.2f, {}, 1.0f, 0.8f), Key(0.9f, {}, 1.0f, 0)};
  for (int i = 0; i < shards; ++i) {
    // Spreads the shards evenly, each in the middle of its share of the width: the four of a
    // single cell stand at -0.375, -0.125, 0.125 and 0.375 of w. Even ones lie above the middle
    // and odd ones below.
    const float x = (static_cast<float>(i) + 0.5f) / shards * w - w / 2;
    const float y = (i % 2 == 0 ? 1.0f : -1.0f) * h * 0.3f;
    k["shard" + std::to_string(i + 1)] = {Key(0, {x, y}, 0.2f, 0), Key(0.12f, {x, y}, 1.0f, 1, 30),
                                          Key(0.9f, {x * 1.15f, y * 1.6f}, 0.3f, 0, 120)};
  }
  b.Anim(FlashAnim, skel::Clip(0.9f, std::move(k)));
  root->AddComponent<SkeletonAnimation>(b.Build());
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeToStoneEff(int length) {
  auto root = Node::Create("ToStoneEff");
  const float w = length * kCell, h = kCell;
  skel::Builder b("toStone" + std::to_string(length));
  b.Bone("grey", ProceduralArt::MakeSpecialBlock(static_cast<int>(BlockSpecial::Stone), length), {w, h}, {}, 0.0f);
  AddSparkBones(b, "dust", 3, EffectArt::Glow("Eff/StoneDust", 64, 64, Color::FromBytes(180, 170, 160, 200), 1.5f), 70);
  Keys k;
  // The grey block reaches normal size and full opacity at 0.8 seconds, when AddSpecialEffStone
  // adds the lasting marker, so the handover does not show. Changing this time means changing
  // kToStoneMarkerDelay as well.
  k["grey"] = {KeyXY(0, {}, {1.12f, 1.12f}, 0), KeyXY(0.1f, {}, {1.12f, 1.12f}, 0.2f), KeyXY(0.8f, {}, {1, 1}, 1)};
  for (int i = 0; i < 3; ++i) {
    const float x = (i - 1) * w * 0.35f;
    k["dust" + std::to_string(i + 1)] = {Key(0, {x, -h * 0.4f}, 0.3f, 0), Key(0.7f, {x, -h * 0.4f}, 0.5f, 0.8f),
                                         Key(1.4f, {x * 1.4f, -h * 0.55f}, 1.2f, 0)};
  }
  b.Anim(FlashAnim, skel::Clip(1.4f, std::move(k)));
  root->AddComponent<SkeletonAnimation>(b.Build());
  return root;
}

// ---- Clears ----

std::shared_ptr<Node> SpecialPrefabs::MakeRainbowClear() {
  auto root = Node::Create("ClearSpecialEff");
  skel::Builder b("rainbowClear");
  const std::array<int, 3> colors{3, 5, 1};
  for (int i = 0; i < 3; ++i) {
    b.Bone("ring" + std::to_string(i + 1), EffectArt::Ring("Eff/RainbowRing" + std::to_string(i), 128, 7, ProceduralArt::BlockColor(colors[static_cast<std::size_t>(i)])),
           {170, 170}, {}, 0.0f);
  }
  for (int c = 1; c <= kColors; ++c) {
    b.Bone("star" + std::to_string(c), EffectArt::StarShape("Eff/RainbowStar" + std::to_string(c), 48, ProceduralArt::BlockColor(c)),
           {40, 40}, {}, 0.0f);
  }
  Keys k;
  for (int i = 0; i < 3; ++i) {
    // Rings follow each other by 0.08 seconds; the last starts at 0.16 and has faded at 0.86,
    // inside the one-second clip.
    const float t = 0.08f * i;
    k["ring" + std::to_string(i + 1)] = {Key(0, {}, 0.2f, 0), Key(t, {}, 0.2f, 1), Key(t + 0.7f, {}, 1.6f, 0)};
  }
  SparksOut(k, "star", kColors, 0.05f, 0.9f, 150);
  b.Anim(RainbowClearAnim, skel::Clip(1.0f, std::move(k)));
  root->AddComponent<SkeletonAnimation>(b.Build());
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeBronzeClear2() {
  auto root = Node::Create("ClearSpecialEffBronze");
  skel::Builder b("bronzeClear2");
  AddImpactClips(b, kBronze);
  root->AddComponent<SkeletonAnimation>(b.Build());
  FlyingCutter(*root, kBronze, Color::FromBytes(100, 50, 20));
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeGoldClear2() {
  auto root = Node::Create("ClearSpecialEffGold");
  // Cached because the aura and the zaps are laid out from the live cell size, while
  // MakeBronzeClear2 builds its skeleton anew since none of its sizes depend on the cell.
  root->AddComponent<SkeletonAnimation>(Cached("goldClear2", [] {
    skel::Builder b("goldClear2");
    AddImpactClips(b, kGold);
    b.Bone("aura", EffectArt::GlowFrame("Eff/GoldAura", 160, 120, 28, 6, 16, kGold), {CellWidth() + 30, CellHeight() + 30}, {}, 0.0f)
        .Bone("flash", EffectArt::Glow("Eff/GoldFlash", 128, 128, Color::FromBytes(255, 250, 200), 1.2f), {160, 160}, {}, 0.0f);
    AddSparkBones(b, "zap", 3, EffectArt::Bolt("Eff/GoldZap", 24, 96, kGold, 3), 70);
    for (int n = 1; n <= kMaxLength; ++n) {
      const std::string len = std::to_string(n);
      // The aura bone is drawn for one cell plus a 30-unit margin. This factor widens it for n
      // cells without widening the margin: with 120-unit cells and n = 3 it is 390 / 150 = 2.6.
      const float sx = (n * CellWidth() + 30) / (CellWidth() + 30);
      const float half = n * CellWidth() / 2;
      Keys fadian;  // electric: the aura flickers and sparks jump along the block
      fadian["aura"] = {KeyXY(0, {}, {sx, 1}, 0.9f), KeyXY(0.1f, {}, {sx * 1.03f, 1.05f}, 0.5f), KeyXY(0.2f, {}, {sx, 1}, 1),
                        KeyXY(0.4f, {}, {sx * 1.04f, 1.06f}, 0.6f), KeyXY(0.6f, {}, {sx, 1}, 0.9f)};
      for (int i = 0; i < 3; ++i) {
        const float x = (i - 1) * half * 0.7f;
        // The three zaps light up in turn, at 0.05, 0.25 and 0.45 seconds, and the last is gone at
        // 0.55, before the clip ends at 0.6.
        const float t = 0.2f * i;
        fadian["zap" + std::to_string(i + 1)] = {Key(0, {x, 0}, 1, 0), Key(t, {x, 0}, 1, 0), Key(t + 0.05f, {x, 10}, 1, 1, 20),
                                                 Key(t + 0.15f, {x + 8, -10}, 0.8f, 0, -10), Key(0.6f, {x, 0}, 1, 0)};
      }
      b.Anim("y_fadian_" + len, skel::Clip(0.6f, std::move(fadian)));
      b.Anim("daiji_" + len, skel::Clip(2.4f, {{"aura", {KeyXY(0, {}, {sx, 1}, 0.2f), KeyXY(1.2f, {}, {sx, 1}, 0.55f),
                                                         KeyXY(2.4f, {}, {sx, 1}, 0.2f)}}}));
      b.Anim("tishi_" + len, skel::Clip(0.8f, {{"aura", {KeyXY(0, {}, {sx, 1}, 0.5f), KeyXY(0.4f, {}, {sx * 1.06f, 1.12f}, 1),
                                                         KeyXY(0.8f, {}, {sx, 1}, 0.5f)}}}));
      // The aura is keyed to zero opacity here, so that one left over from a looping clip does not
      // stay behind the flash.
      b.Anim("jizhong_" + len, skel::Clip(13.0f / 60.0f, {{"flash", {KeyXY(0, {}, {0.5f * n, 0.5f}, 1),
                                                                     KeyXY(13.0f / 60.0f, {}, {1.4f * n, 1.4f}, 0)}},
                                                           {"aura", {Key(0, {}, 1, 0)}}}));
    }
    Keys shanbao;
    shanbao["flash"] = {Key(0, {}, 0.3f, 1), Key(0.5f, {}, 1.6f, 0)};
    SparksOut(shanbao, "spk", 4, 0.05f, 0.5f, 130);
    b.Anim("shanbao", skel::Clip(0.5f, std::move(shanbao)));
    return b.Build();
  }));
  FlyingCutter(*root, kGold, Color::FromBytes(140, 88, 8));
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeGoldXian2() {
  auto root = Node::Create("ClearSpecialEffGoldXian");
  // The bolts' centre lies half their length above the root, so one end sits at the root's origin,
  // and turning or stretching the root keeps that end in place.
  constexpr float kLength = 600.0f;
  root->AddComponent<SkeletonAnimation>(
      skel::Builder("goldXian")
          .Bone("bolt", EffectArt::Bolt("Eff/GoldBoltUp", 64, 400, kGold, 11), {90, kLength}, {0, kLength / 2}, 0.0f)
          .Bone("bolt2", EffectArt::Bolt("Eff/GoldBoltUp2", 64, 400, Color::FromBytes(255, 250, 220), 29), {70, kLength},
                {0, kLength / 2}, 0.0f)
          .Anim(GoldXianAnim, skel::Clip(0.8f, {{"bolt", {Key(0, {0, kLength / 2}, 1, 1), Key(0.1f, {0, kLength / 2}, 1, 0.3f),
                                                          Key(0.2f, {0, kLength / 2}, 1, 1), Key(0.8f, {0, kLength / 2}, 1, 0)}},
                                                 {"bolt2", {Key(0, {0, kLength / 2}, 1, 0), Key(0.1f, {0, kLength / 2}, 1, 1),
                                                            Key(0.2f, {0, kLength / 2}, 1, 0.2f), Key(0.5f, {0, kLength / 2}, 1, 0)}}}))
          .Build());
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeBronzeClear3() {
  auto root = Node::Create("ClearSpecialEffBronze");
  root->AddComponent<SkeletonAnimation>(Cached("bronzeClear3", [] {
    skel::Builder b("bronzeClear3");
    const float h = CellHeight();
    b.Bone("flash", EffectArt::Glow("Eff/CutFlash", 128, 128, Color::FromBytes(255, 236, 200), 1.2f), {150, 150}, {}, 0.0f)
        .Bone("slash", EffectArt::Streak("Eff/CutSlash", 32, 256, kWhite), {26, h * 1.5f}, {}, 0.0f);
    for (int c = 1; c <= kColors; ++c) {
      const Color color = ProceduralArt::BlockColor(c);
      const auto chip = EffectArt::Panel("Eff/Chip" + std::to_string(c), 64, 96, 14, shading::Lighten(color, 0.3f), color,
                                         Color::FromBytes(40, 30, 60), 3);
      b.Bone("chipL" + std::to_string(c), chip, {CellWidth() * 0.45f, h * 0.8f}, {}, 0.0f);
      b.Bone("chipR" + std::to_string(c), chip, {CellWidth() * 0.45f, h * 0.8f}, {}, 0.0f);
    }
    AddSparkBones(b, "spk", 4, EffectArt::Sparkle("Eff/CutSpark", 48, kBronze), 40);
    // Builds 4 x 5 x 3 = 60 clips, named by length, colour and side, such as "qiege2_3Z". The
    // length changes just the name; the motion is the same for all four, so a caller can ask by
    // length without a special case.
    for (int n = 1; n <= kMaxLength; ++n) {
      for (int c = 1; c <= kColors; ++c) {
        for (const char* side : {"", "Z", "Y"}) {
          const float tilt = side[0] == 'Z' ? 18.0f : (side[0] == 'Y' ? -18.0f : 0.0f);
          Keys k;
          k["flash"] = {Key(0, {}, 0.4f, 0), Key(0.08f, {}, 1.0f, 1), Key(0.5f, {}, 1.3f, 0)};
          k["slash"] = {KeyXY(0, {}, {1, 0.2f}, 0, tilt), KeyXY(0.1f, {}, {1, 1.1f}, 1, tilt), KeyXY(0.4f, {}, {0.4f, 1.2f}, 0, tilt)};
          const std::string color = std::to_string(c);
          // Only the pair of the clip's own colour is keyed. The halves start a quarter cell to
          // each side and are 0.45 of a cell wide, leaving a thin gap where the slash runs.
          k["chipL" + color] = {Key(0, {-CellWidth() * 0.25f, 0}, 1, 1), Key(0.7f, {-CellWidth() * 0.5f, -20}, 0.8f, 0, 14)};
          k["chipR" + color] = {Key(0, {CellWidth() * 0.25f, 0}, 1, 1), Key(0.7f, {CellWidth() * 0.5f, -20}, 0.8f, 0, -14)};
          // The clip keys take the tilt in degrees, SparksOut in radians: 18 degrees becomes about
          // 0.314.
          SparksOut(k, "spk", 4, 0.05f, 0.6f, 90, tilt * 0.0174533f);
          b.Anim("qiege" + std::to_string(n) + "_" + color + side, skel::Clip(1.2f, std::move(k)));
        }
      }
    }
    return b.Build();
  }));
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeBronzeLine3() {
  auto root = Node::Create("ClearSpecialEffBronzeLine");
  AddImage(*root, EffectArt::Glow("Eff/BronzeComet", 96, 96, kBronze, 1.1f));
  root->size = {90, 90};
  ImageChild(*root, "core", EffectArt::Sparkle("Eff/BronzeCometCore", 64, Color::FromBytes(255, 240, 210)), {60, 60});
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeGoldClear3() {
  auto root = Node::Create("ClearSpecialEffGold");
  // The glow ("fangdianEff", off until a strike switches it on: sparks at
  // the corners) and the flickering aura, drawn by its rim only: a struck
  // board holds dozens of them.
  Node& glow = root->AddChild("fangdianEff");
  const auto spark = EffectArt::Sparkle("Eff/GoldShockSpark", 48, Color::FromBytes(255, 236, 150));
  for (int i = 0; i < 4; ++i) ImageChild(glow, "corner" + std::to_string(i), spark, {GoldShockSpark, GoldShockSpark});
  glow.SetActive(false);
  Node& aura = root->AddChild("aura");
  aura.AddComponent<SlicedImage>(EffectArt::GlowFrame("Eff/GoldShock", 96, 72, 22, 5, 8, Color::FromBytes(255, 236, 140)),
                                 GoldShockRim, 0.3f);
  // Begins fully transparent; the clips raise it through the name "aura", so it shows once one of
  // them plays.
  AddFade(aura, 0.0f);
  root->AddComponent<SkeletonAnimation>(Cached("goldClear3", [] {
    skel::Builder b("goldClear3");
    const auto arc = EffectArt::Bolt("Eff/GoldArc", 24, 100, Color::FromBytes(255, 245, 200), 7);
    for (const char* name : {"arc1", "arc2"}) b.Bone(name, arc, {26, 86}, {}, 0.0f);
    for (int n = 1; n <= kMaxLength; ++n) {
      const float half = n * CellWidth() / 2;
      const float top = CellHeight() / 2;
      Keys k;
      k["aura"] = {Key(0, {}, 1, 1), Key(0.12f, {}, 1.02f, 0.55f), Key(0.25f, {}, 1, 1), Key(0.38f, {}, 1.03f, 0.6f),
                   Key(0.5f, {}, 1, 1)};
      // The arcs take turns: arc1 is lit at 0, 0.25 and 0.5 seconds, arc2 at 0.12 and 0.37. Each
      // moves to the opposite edge of the block between its flashes.
      k["arc1"] = {Key(0, {-half * 0.6f, top}, 0.8f, 1, 90), Key(0.12f, {-half * 0.6f, top}, 0.8f, 0, 90),
                   Key(0.25f, {half * 0.5f, -top}, 0.8f, 1, 90), Key(0.37f, {half * 0.5f, -top}, 0.8f, 0, 90),
                   Key(0.5f, {-half * 0.6f, top}, 0.8f, 1, 90)};
      k["arc2"] = {Key(0, {half * 0.7f, top}, 0.7f, 0, 80), Key(0.12f, {half * 0.7f, top}, 0.7f, 1, 80),
                   Key(0.25f, {-half * 0.3f, -top}, 0.7f, 0, 100), Key(0.37f, {-half * 0.3f, -top}, 0.7f, 1, 100),
                   Key(0.5f, {half * 0.7f, top}, 0.7f, 0, 80)};
      b.Anim(std::to_string(n), skel::Clip(0.5f, std::move(k)));
    }
    return b.Build();
  }));
  return root;
}

// Fits a shock from MakeGoldClear3 to a block. Sizes are set instead of a scale, so the rim and
// the corner sparks are not stretched. Corners run top left, top right, bottom left, bottom right;
// for a 240 by 120 block and a margin m, corner 1 stands at ((240 + m) / 2, (120 + m) / 2). A
// missing part is skipped.
void SpecialPrefabs::SizeGoldShock(Node& shock, Vec2 block) {
  const Vec2 around = block + Vec2{GoldShockAuraMargin, GoldShockAuraMargin};
  if (Node* aura = shock.Find("aura")) aura->size = around;
  if (Node* glow = shock.Find("fangdianEff")) {
    for (int i = 0; i < 4; ++i) {
      if (Node* corner = glow->Find("corner" + std::to_string(i))) {
        corner->position = {(i % 2 == 0 ? -0.5f : 0.5f) * around.x, (i < 2 ? 0.5f : -0.5f) * around.y};
      }
    }
  }
}

std::shared_ptr<Node> SpecialPrefabs::MakeGoldLine3() {
  auto root = Node::Create("ClearSpecialEffGoldLine");
  Node& line = root->AddChild("lineEff");
  constexpr float kLength = 540.0f;
  // Puts the bolt's left end at the origin of lineEff, so the line can be aimed by turning the
  // node about its start.
  const Vec2 mid{kLength / 2, 0};
  // One bolt that flickers: a struck board has dozens of lines in flight.
  line.AddComponent<SkeletonAnimation>(
      skel::Builder("goldLine")
          .Bone("bolt", EffectArt::Bolt("Eff/GoldBolt", 400, 64, kGold, 5), {kLength, 80}, mid, 0.0f)
          .Anim(GoldLineAnim, skel::Clip(0.5f, {{"bolt", {Key(0, mid, 1, 0), Key(0.06f, mid, 1, 1), Key(0.14f, mid, 1, 0.35f),
                                                          Key(0.22f, mid, 1, 1), Key(0.32f, mid, 1, 0.5f),
                                                          Key(0.4f, mid, 1, 0.9f), Key(0.5f, mid, 1, 0)}}}))
          .Build());
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeGoldFollower() {
  auto root = Node::Create("readyBgIceGenSuiEff");
  root->size = {120, 120};
  AddImage(*root, EffectArt::Glow("Eff/GoldOrb", 128, 128, kGold, 1.0f));
  AddFade(*root);
  ImageChild(*root, "core", EffectArt::Sparkle("Eff/GoldOrbCore", 64, kWhite), {70, 70});
  return root;
}

// ---- The ready row's ice ----

namespace {

// One panel across the whole row of Lie cells, with 14 units to spare on each side.
Node& ReadyIcePanel(Node& parent, const std::string& name) {
  const float w = Constant::Lie * kCell + 28, h = kCell + 28;
  return ImageChild(parent, name, ProceduralArt::MakeIceOverlay(Constant::Lie), {w, h});
}

}  // namespace

std::shared_ptr<Node> SpecialPrefabs::MakeReadyIceCover() {
  auto root = Node::Create("readyBgIceEff");
  Node& panel = ReadyIcePanel(*root, "ice");
  panel.position = {};
  AddFade(*root);
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeReadyIceStart() {
  auto root = Node::Create("readyIceStartEff");
  ReadyIcePanel(*root, "ice").GetComponent<Image>()->color.a = 0.0f;
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeReadyIceClear() {
  auto root = Node::Create("readyBgIceClearEff");
  ReadyIcePanel(*root, "ice");
  ImageChild(*root, "iceLight", EffectArt::Glow("Eff/IceLight", 512, 64, kWhite, 1.3f), {Constant::Lie * kCell + 80, 90});
  ParticleSettings s;
  s.count = 24;
  s.lifetimeMin = 0.4f;
  s.lifetimeMax = 0.9f;
  s.speedMin = 150;
  s.speedMax = 420;
  // An upward fan, pulled down by gravity: a shard leaving straight up at 420 rises for about 0.47
  // seconds and 98 units before it falls.
  s.angleMin = 20;
  s.angleMax = 160;
  s.gravity = {0, -900};
  s.sizeStart = 34;
  s.sizeEnd = 6;
  auto& shards = prefab::Burst(*root, "shards", s);
  shards.sprite = EffectArt::Sparkle("Eff/IceShard", 48, kIce);
  return root;
}

std::shared_ptr<Node> SpecialPrefabs::MakeReadyCountDown() {
  auto root = Node::Create("ReadyCountDownEff");
  AddFade(*root);
  ImageChild(*root, "bg", EffectArt::Glow("Eff/ReadyCountBg", 128, 128, Color::FromBytes(20, 60, 140, 220), 0.8f), {150, 150});
  prefab::LabelChild(*root, "num", "", 96, kWhite, {200, 120});
  return root;
}

void SpecialPrefabs::RegisterAll() {
  using NodeMaker = std::function<std::shared_ptr<Node>()>;
  Assets::Register<Node>(SpecialEffBronze3, NodeMaker([] { return MakeBronzeMarker(true); }));
  Assets::Register<Node>(SpecialEffGold3, NodeMaker([] { return MakeGoldMarker(true); }));
  Assets::Register<Node>(ClearSpecialEffBronze3, NodeMaker([] { return MakeBronzeClear3(); }));
  Assets::Register<Node>(ClearSpecialEffBronzeLine3, NodeMaker([] { return MakeBronzeLine3(); }));
  Assets::Register<Node>(ClearSpecialEffGold3, NodeMaker([] { return MakeGoldClear3(); }));
  Assets::Register<Node>(ClearSpecialEffGoldLine3, NodeMaker([] { return MakeGoldLine3(); }));
  Assets::Register<Node>(IceEff3, NodeMaker([] { return MakeIceEff(); }));
  for (int n = 1; n <= kMaxLength; ++n) {
    // The freeze flashes are registered per length, under the prefix plus 1 to 4, the same names
    // that LoadToIceFlash composes. n is captured by value because the maker can run after the
    // loop variable is gone.
    Assets::Register<Node>(ToIceEff3Prefix + std::to_string(n), NodeMaker([n] { return MakeToIceEff(n); }));
  }
}

// One name stands for the whole set, so repeated calls register once. It relies on RegisterAll
// including SpecialEffGold3; without that it would register everything again on each call.
void SpecialPrefabs::EnsureRegistered() {
  if (!Assets::IsRegistered(SpecialEffGold3)) RegisterAll();
}

}  // namespace gemglide
