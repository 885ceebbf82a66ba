/*
 * Builds the milestone visuals in code: board tiles, level-up and new-best banners, the star row,
 * sky and moon pictures, the meteor, the top shade and the still mascot. A banner follows one
 * order: a skeleton builder gets its bones, a key table gets a track per name, the table becomes a
 * named clip, and the built skeleton goes onto a node as a SkeletonAnimation. The makers play no
 * clip themselves; that, and filling in digits or text, is left to whoever holds the node.
 * RegisterAll also hands four of the makers to Assets.
 */
#include "presentation/milestones/MilestonePrefabs.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Shading.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonBuild.h"
#include "engine/Sprite.h"
#include "engine/Viewport.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/PrefabParts.h"
#include "presentation/effects/TopMask.h"
#include "presentation/milestones/SkeletonGraphicExt.h"

namespace gemglide {

namespace {

using prefab::AddFade;
using prefab::AddImage;
using prefab::ImageChild;
using skel::Key;
using skel::KeyXY;
using Keys = std::map<std::string, std::vector<BoneKey>>;

constexpr float kCell = static_cast<float>(ProceduralArt::CellPixels);
constexpr int kDigits = 10;
constexpr int kBannerText = 92;
// How dark the top bar's shade is at its top edge.
constexpr float kTopMaskAlpha = 0.6f;
const Color kGold = Color::FromBytes(255, 214, 90);
const Color kWhite{};
const Color kNight = Color::FromBytes(16, 18, 44);

// Mixes two integers into a repeatable value from 0 to 1, both ends included, since the low 16
// bits are divided by 65535. The sky shader asks again for each pixel, so equal inputs must give
// equal answers or a star would fall apart. The arithmetic is unsigned because its overflow is
// meant to wrap.
float Hash(int a, int b) {
  std::uint32_t h = static_cast<std::uint32_t>(a) * 374761393u + static_cast<std::uint32_t>(b) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

std::shared_ptr<Sprite> Text(const std::string& text, int size, Color color) {
  return ProceduralArt::MakeDigit(text, size, color);
}

// A text sprite shown at its own size.
void TextBone(skel::Builder& b, const std::string& name, const std::string& text, int size, Color color, Vec2 at,
              const std::string& parent = "") {
  // The sprite is made first because its pixel size becomes the bone's size, which keeps the text
  // unstretched.
  auto sprite = Text(text, size, color);
  b.Bone(name, sprite, {static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())}, at, 0.0f, parent);
}

// A banner's ribbon: a wide rounded panel in two colours.
std::shared_ptr<Sprite> Ribbon(const std::string& name, Color top, Color bottom) {
  return EffectArt::Panel(name, 360, 100, 44, top, bottom, Color::FromBytes(255, 244, 200), 5);
}

// Sprays of sparkles around a banner, in turn.
void Sparkles(skel::Builder& b, Keys& k, int count, float radiusX, float radiusY, float start, float duration) {
  // Adds both the bones and their tracks, so it must run before the key table is moved into a clip
  // and before the skeleton is built.
  const auto sprite = EffectArt::Sparkle("Eff/BannerSparkle", 64, Color::FromBytes(255, 246, 210));
  for (int i = 0; i < count; ++i) {
    // Spreads the sparkles evenly on an ellipse: with 8 of them each stands 45 degrees on from the
    // last.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    const Vec2 at{radiusX * std::cos(a), radiusY * std::sin(a)};
    const std::string name = "spark" + std::to_string(i + 1);
    b.Bone(name, sprite, {56, 56}, at, 0.0f);
    // Each sparkle starts 0.12 s after the one before and needs 0.5 s, so the last key only stays
    // in order while start + 0.12 * (count - 1) + 0.5 is within the duration. The new-best banner,
    // with 8 from 0.35 s, has its last sparkle start at 1.19 s and end at 1.69 s of 2.0 s.
    const float t = start + 0.12f * static_cast<float>(i);
    // The first two keys are alike, which holds the sparkle invisible until its turn; the last two
    // hold it invisible to the end of the clip.
    k[name] = {Key(0, at, 0.2f, 0), Key(t, at, 0.2f, 0), Key(t + 0.2f, at * 1.1f, 1.0f, 1, 45),
               Key(t + 0.5f, at * 1.2f, 0.4f, 0, 90), Key(duration, at * 1.2f, 0.4f, 0, 90)};
  }
}

// A digit skeleton: one bone per digit, each clip "0"-"9" pops its digit in.
std::shared_ptr<SkeletonData> DigitSkeleton(const std::string& name, Color color) {
  // All ten digit bones lie on the same spot, and a clip decides which one is seen.
  skel::Builder b(name);
  for (int d = 0; d < kDigits; ++d) {
    auto sprite = Text(std::to_string(d), 130, color);
    b.Bone("d" + std::to_string(d), sprite, {static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())}, {}, 0.0f);
  }
  for (int d = 0; d < kDigits; ++d) {
    Keys k;
    // Each clip has a track for all ten bones, not just its own: clip "3" pops in d3 and pins the
    // other nine at alpha 0, so digits never show on top of each other.
    for (int other = 0; other < kDigits; ++other) {
      const std::string bone = "d" + std::to_string(other);
      if (other == d) {
        // Overshoots to 1.25 at 0.25 s, settles by 0.4 s and is gone at 2.8 s, just inside the 2.9
        // s of the level banner it stands on.
        k[bone] = {Key(0, {0, 40}, 0.2f, 0), Key(0.25f, {0, 0}, 1.25f, 1), Key(0.4f, {}, 1.0f, 1), Key(2.4f, {}, 1.0f, 1),
                   Key(2.8f, {0, 30}, 0.9f, 0)};
      } else {
        k[bone] = {Key(0, {}, 1, 0)};
      }
    }
    b.Anim(std::to_string(d), skel::Clip(2.8f, std::move(k)));
  }
  return b.Build();
}

}  // namespace

// ---- The board's build-up ----

std::shared_ptr<Node> MilestonePrefabs::MakeBoardTile(bool rich) {
  auto root = Node::Create("BoardEffItem");
  // With the pivot at a corner, the tile's position names that corner and not its centre.
  root->pivot = {0.0f, 0.0f};
  root->size = {kCell, kCell};
  const Color rim = rich ? Color::FromBytes(150, 210, 255) : Color::FromBytes(120, 130, 230);
  const std::string name = rich ? "Eff/BoardTile3" : "Eff/BoardTile";
  // Shaded hands over coordinates counted from a corner, 0 to 120 here, hence the 60 taken off to
  // reach the centre. The EffectArt::Shade pictures further down measure from the centre instead.
  AddImage(*root, shading::Shaded(name, 120, 120, [rim](float x, float y) {
    // The empty cell, with a light rim that glows as the tile arrives.
    const float d = shading::RoundBox(x - 60, y - 60, 57, 57, 14);
    const Color body = shading::Mix(Color::FromBytes(40, 46, 100), Color::FromBytes(28, 31, 70), y / 120.0f);
    Color c = shading::Outlined(d, 4.0f, body, rim);
    // The distance d is negative inside the box, so the glow is strongest just within the edge,
    // near 0.35, and falls to about 0.13 ten pixels further in.
    const float glow = d < 0 ? std::exp(d / 10.0f) * 0.35f : 0.0f;
    // Scaling the glow by the tile's own alpha keeps it from spilling past the rounded corners.
    return shading::Over(c, shading::WithAlpha(rim, glow * c.a));
  }));
  // The tile starts fully faded out, so it stays unseen until its fade is raised.
  AddFade(*root, 0.0f);
  return root;
}

// The skeleton is looked up in Assets under BoardFrameSkeleton. RegisterAll does not put it there,
// so it has to be registered before this is called.
std::shared_ptr<Node> MilestonePrefabs::MakeBoardEff() {
  auto root = Node::Create("boardEff");
  root->AddComponent<SkeletonAnimation>(Assets::Get<SkeletonData>(BoardFrameSkeleton));
  return root;
}

// ---- Level-up banners ----

std::shared_ptr<Node> MilestonePrefabs::MakeLevelUpEffDigits(bool alt) {
  // The ribbon with its title and the two digits are three separate skeletons under one root, so
  // showing a level means playing LvAnim on "lv" and a digit clip on each of "num1" and "num2".
  auto root = Node::Create(alt ? "LevelUpEff1" : "LevelUpEff");
  const Color top = alt ? Color::FromBytes(80, 200, 170) : Color::FromBytes(120, 90, 240);
  const Color bottom = alt ? Color::FromBytes(30, 120, 150) : Color::FromBytes(220, 70, 170);
  // "lv": the ribbon and its title.
  Node& lv = root->AddChild("lv");
  {
    skel::Builder b(alt ? "levelUpLv1" : "levelUpLv");
    b.Bone("ribbon", Ribbon(alt ? "Eff/LvRibbon1" : "Eff/LvRibbon", top, bottom), {720, 200}, {}, 0.0f);
    TextBone(b, "title", "LEVEL", kBannerText, kWhite, {-150, 0});
    Keys k;
    // KeyXY scales the two axes apart: the ribbon keeps its height and unrolls sideways from 0.2
    // to 1.08 of its width before settling at 1.
    k["ribbon"] = {KeyXY(0, {}, {0.2f, 1.0f}, 0), KeyXY(0.25f, {}, {1.08f, 1.0f}, 1), KeyXY(0.4f, {}, {1, 1}, 1),
                   KeyXY(2.5f, {}, {1, 1}, 1), KeyXY(2.9f, {0, 30}, {1, 1}, 0)};
    k["title"] = {Key(0, {-190, 0}, 0.6f, 0), Key(0.3f, {-150, 0}, 1.0f, 1), Key(2.5f, {-150, 0}, 1, 1), Key(2.9f, {-150, 30}, 1, 0)};
    Sparkles(b, k, 6, 420, 130, 0.3f, 2.9f);
    b.Anim(LvAnim, skel::Clip(2.9f, std::move(k)));
    lv.AddComponent<SkeletonAnimation>(b.Build());
  }
  // Both places share this one set of skeleton data but get their own SkeletonAnimation, so for 27
  // one can play "2" while the other plays "7".
  const auto digits = DigitSkeleton(alt ? "levelDigits1" : "levelDigits", kGold);
  for (auto [name, x] : {std::pair{"num1", 110.0f}, std::pair{"num2", 190.0f}}) {
    Node& num = root->AddChild(name);
    num.position = {x, 0};
    num.AddComponent<SkeletonAnimation>(digits);
  }
  return root;
}

// Unlike the banner with digit skeletons, this one has a single skeleton on the root, and its clip
// also moves the "digits" child made here by hand.
std::shared_ptr<Node> MilestonePrefabs::MakeLevelUpEff3() {
  auto root = Node::Create("LevelUpEff");
  Node& digits = root->AddChild("digits");
  digits.position = {150, 0};
  // The two digit images start with no sprite and no size; both have to be set before the banner
  // can show a number.
  ImageChild(digits, "num", nullptr, {});
  ImageChild(digits, "num1", nullptr, {});
  skel::Builder b("levelUp3");
  b.Bone("rays", EffectArt::Glow("Eff/LevelRays", 256, 128, Color::FromBytes(255, 220, 120, 200), 1.4f), {720, 280}, {}, 0.0f)
      .Bone("ribbon", Ribbon("Eff/LvRibbon3", Color::FromBytes(255, 196, 70), Color::FromBytes(236, 110, 40)), {700, 190}, {}, 0.0f);
  TextBone(b, "title", "LEVEL", kBannerText, kWhite, {-130, 0});
  Keys k;
  k["rays"] = {Key(0, {}, 0.4f, 0), Key(0.3f, {}, 1.0f, 0.9f), Key(2.3f, {}, 1.1f, 0.6f), Key(2.9f, {}, 1.2f, 0)};
  k["ribbon"] = {KeyXY(0, {}, {0.3f, 0.3f}, 0), KeyXY(0.22f, {}, {1.1f, 1.1f}, 1), KeyXY(0.36f, {}, {1, 1}, 1),
                 KeyXY(2.5f, {}, {1, 1}, 1), KeyXY(2.9f, {0, 40}, {1, 1}, 0)};
  k["title"] = {Key(0, {-130, 0}, 0.3f, 0), Key(0.25f, {-130, 0}, 1.1f, 1), Key(0.4f, {-130, 0}, 1, 1), Key(2.5f, {-130, 0}, 1, 1),
                Key(2.9f, {-130, 40}, 1, 0)};
  // This track names no bone of the builder but the child node "digits", so the two names must
  // stay equal. Key positions are full positions, not offsets, which is why 150 is repeated from
  // the node.
  k["digits"] = {Key(0, {150, 0}, 0.2f, 1), Key(0.3f, {150, 0}, 1.3f, 1), Key(0.45f, {150, 0}, 1.0f, 1),
                 Key(2.5f, {150, 0}, 1.0f, 1), Key(2.9f, {150, 40}, 0.9f, 1)};
  Sparkles(b, k, 8, 440, 150, 0.3f, 2.9f);
  b.Anim(LevelUpAnim3, skel::Clip(2.9f, std::move(k)));
  // Build is called at once so that the bone nodes exist before the digits are moved to the end;
  // bones made later would be drawn over them.
  root->AddComponent<SkeletonAnimation>(b.Build()).Build();
  // The digits stand in front of the ribbon the bones just made.
  digits.SetAsLastSibling();
  return root;
}

std::shared_ptr<Node> MilestonePrefabs::MakeLevelUpEffText() {
  auto root = Node::Create("LevelUpEffText");
  Node& eff = root->AddChild("eff");
  eff.size = {900, 160};
  // The caption starts empty and its text is set by the user of the banner. The fade added below
  // starts at 0, so nothing shows before the clip raises it.
  eff.AddComponent<Label>("", kBannerText, kGold);
  AddFade(eff, 0.0f);
  skel::Builder b("levelUpText");
  b.Bone("band", EffectArt::Glow("Eff/LevelBand", 256, 64, Color::FromBytes(120, 90, 240, 220), 1.0f), {1000, 220}, {}, 0.0f);
  Keys k;
  k["band"] = {KeyXY(0, {}, {0.2f, 1}, 0), KeyXY(0.2f, {}, {1, 1}, 1), KeyXY(1.2f, {}, {1, 1}, 1), KeyXY(1.5f, {}, {1.2f, 1}, 0)};
  // Drives the caption node "eff", not a bone: it pops in by 0.35 s, holds until 1.2 s and fades
  // by 1.5 s together with the band.
  k["eff"] = {Key(0, {0, -20}, 0.5f, 0), Key(0.2f, {}, 1.15f, 1), Key(0.35f, {}, 1.0f, 1), Key(1.2f, {}, 1, 1), Key(1.5f, {0, 20}, 1, 0)};
  b.Anim(LevelUpTextAnim, skel::Clip(1.5f, std::move(k)));
  // The band is a bone of the banner, behind the caption.
  root->AddComponent<SkeletonAnimation>(b.Build()).Build();
  eff.SetAsLastSibling();
  return root;
}

// ---- New best and the board frame ----

std::shared_ptr<Node> MilestonePrefabs::MakeNewBestEff(bool sceneTwo) {
  // The sceneTwo flag changes only the skeleton's name and the ribbon sprite's name; colours, keys
  // and the clip name are the same for both.
  auto root = Node::Create("NewBestEff");
  skel::Builder b(sceneTwo ? "newBest2" : "newBest");
  b.Bone("rays", EffectArt::Glow("Eff/NewBestRays", 256, 128, Color::FromBytes(255, 226, 120, 200), 1.4f), {900, 400}, {}, 0.0f)
      .Bone("ribbon",
            Ribbon(sceneTwo ? "Eff/NewBestRibbon2" : "Eff/NewBestRibbon", Color::FromBytes(255, 120, 150), Color::FromBytes(200, 50, 110)),
            {760, 200}, {}, 0.0f)
      .Bone("crown", EffectArt::StarShape("Eff/NewBestStar", 96, kGold), {120, 120}, {0, 120}, 0.0f);
  TextBone(b, "title", "NEW BEST", kBannerText, kWhite, {});
  Keys k;
  k["rays"] = {Key(0, {}, 0.4f, 0), Key(0.3f, {}, 1.0f, 0.9f), Key(1.6f, {}, 1.1f, 0.5f), Key(2.0f, {}, 1.2f, 0)};
  k["ribbon"] = {KeyXY(0, {}, {0.2f, 0.6f}, 0), KeyXY(0.25f, {}, {1.1f, 1.05f}, 1), KeyXY(0.4f, {}, {1, 1}, 1),
                 KeyXY(1.6f, {}, {1, 1}, 1), KeyXY(2.0f, {0, 30}, {1, 1}, 0)};
  k["title"] = {Key(0, {}, 0.3f, 0), Key(0.3f, {}, 1.12f, 1), Key(0.45f, {}, 1, 1), Key(1.6f, {}, 1, 1), Key(2.0f, {0, 30}, 1, 0)};
  // The star swings in from -90 degrees, overshoots to 10 and comes to rest at 0, slightly after
  // the title so that it lands last.
  k["crown"] = {Key(0, {0, 200}, 0.2f, 0, -90), Key(0.4f, {0, 120}, 1.2f, 1, 10), Key(0.55f, {0, 120}, 1, 1, 0),
                Key(1.6f, {0, 120}, 1, 1), Key(2.0f, {0, 150}, 1, 0)};
  Sparkles(b, k, 8, 440, 150, 0.35f, 2.0f);
  b.Anim(NewBestAnim, skel::Clip(2.0f, std::move(k)));
  root->AddComponent<SkeletonAnimation>(b.Build());
  return root;
}

std::shared_ptr<Node> MilestonePrefabs::MakeBoardFrameEff() {
  auto root = Node::Create("BoardFrameEff");
  // The frame is 40 larger than the grid of cells in both directions, so it reaches 20 past the
  // board on each side.
  const Vec2 size{Constant::Lie * kCell + 40, Constant::Hang * kCell + 40};
  skel::Builder b("boardFrameFlash");
  b.Bone("flash", EffectArt::GlowFrame("Eff/FrameFlash", 240, 300, 40, 8, 26, Color::FromBytes(170, 220, 255)), size, {}, 0.0f);
  // A double flash: full at 0.15 s, down to half at 0.5 s, up again to 0.9 at 0.7 s, then out at
  // 1.2 s.
  b.Anim(FrameFlashAnim, skel::Clip(1.2f, {{"flash", {KeyXY(0, {}, {1.03f, 1.03f}, 0), KeyXY(0.15f, {}, {1, 1}, 1),
                                                      KeyXY(0.5f, {}, {1, 1}, 0.5f), KeyXY(0.7f, {}, {1, 1}, 0.9f),
                                                      KeyXY(1.2f, {}, {1.01f, 1.01f}, 0)}}}));
  root->AddComponent<SkeletonAnimation>(b.Build());
  Node& sparks = root->AddChild("zhashan1");
  const auto sparkle = EffectArt::Sparkle("Eff/FrameSparkle", 96, Color::FromBytes(230, 245, 255));
  for (int i = 0; i < 4; ++i) {
    Node& s = ImageChild(sparks, "s" + std::to_string(i), sparkle, {150, 150});
    // Puts one sparkle on each corner: the lowest bit of i picks the side and i < 2 picks the
    // upper pair, so 0 is upper left and 3 is lower right.
    s.position = {(i % 2 == 0 ? -1.0f : 1.0f) * size.x / 2, (i < 2 ? 1.0f : -1.0f) * size.y / 2};
  }
  // The sparkles stay switched off, apart from the flash clip, until "zhashan1" is activated.
  sparks.SetActive(false);
  return root;
}

// ---- The game-over star row ----

std::shared_ptr<Node> MilestonePrefabs::MakeStarRow() {
  // Drawn at half size: the game-over board shows it at scale 2.
  auto root = Node::Create("dogGroup");
  // The dim star is a plain image that is always there, marking an empty slot until the gold star
  // lands on it.
  auto dim = EffectArt::StarShape("Eff/StarEmpty", 96, Color::FromBytes(70, 70, 110, 200));
  skel::Builder b("gameOverStar");
  b.Bone("glow", EffectArt::Glow("Eff/StarGlow", 128, 128, kGold, 1.3f), {100, 100}, {}, 0.0f)
      .Bone("star", EffectArt::StarShape("Eff/StarFull", 128, kGold), {62, 62}, {}, 0.0f);
  // The gold star shrinks from 2.2 and turns upright, landing at 0.2 s, which is also when the
  // glow is at its full alpha; the glow then spreads and fades by 0.5 s.
  b.Anim("star", skel::Clip(0.5f, {{"star", {Key(0, {}, 2.2f, 0, -40), Key(0.2f, {}, 0.9f, 1, 0), Key(0.3f, {}, 1.0f, 1)}},
                                   {"glow", {Key(0, {}, 0.4f, 0), Key(0.2f, {}, 1.2f, 1), Key(0.5f, {}, 1.5f, 0)}}}));
  const auto star = b.Build();
  for (int i = 0; i < 3; ++i) {
    Node& slot = root->AddChild("star" + std::to_string(i + 1));
    // The slots stand at -78, 0 and 78, the middle one raised by 12 to make an arc.
    slot.position = {(i - 1) * 78.0f, i == 1 ? 12.0f : 0.0f};
    ImageChild(slot, "bg", dim, {56, 56});
    slot.AddComponent<SkeletonAnimation>(star);
  }
  // Both captions occupy the same spot, so at most one of them should be visible at a time.
  prefab::LabelChild(*root, "textNormal1", "WELL PLAYED", 30, kWhite, {360, 44}).GetNode().position = {0, -58};
  prefab::LabelChild(*root, "textNewBest1", "NEW BEST!", 34, kGold, {360, 48}).GetNode().position = {0, -58};
  return root;
}

// ---- The sky ----

std::vector<std::shared_ptr<Sprite>> MilestonePrefabs::MakeSkies() {
  // Low resolution: the sky is a soft gradient with soft stars, drawn
  // stretched over the whole screen.
  constexpr int kW = 270, kH = 480;
  const std::array<std::pair<Color, Color>, 4> skies{{
      {Color::FromBytes(10, 14, 40), Color::FromBytes(36, 30, 86)},
      {Color::FromBytes(18, 10, 44), Color::FromBytes(70, 30, 90)},
      {Color::FromBytes(6, 24, 44), Color::FromBytes(20, 70, 96)},
      {Color::FromBytes(26, 14, 30), Color::FromBytes(86, 40, 60)},
  }};
  std::vector<std::shared_ptr<Sprite>> list;
  for (std::size_t i = 0; i < skies.size(); ++i) {
    const auto [top, bottom] = skies[i];
    const int salt = static_cast<int>(i);
    list.push_back(shading::Shaded("Eff/Sky" + std::to_string(i), kW, kH, [=](float x, float y) {
      Color c = shading::Mix(top, bottom, y / kH);
      // A star in some cells of a coarse grid, at a jittered point.
      constexpr float kGrid = 18.0f;
      const int gx = static_cast<int>(x / kGrid), gy = static_cast<int>(y / kGrid);
      // About 28 in 100 cells get a star. The salt shifts the lookup by 101 columns per sky, so
      // the four skies fill different cells.
      if (Hash(gx + salt * 101, gy) > 0.72f) {
        // The point stays between 0.2 and 0.8 of the cell, 3.6 to 14.4 pixels in. A pixel looks
        // only at its own cell, so a star of radius 1.6 nearer the border would be cut off.
        const float sx = (gx + 0.2f + 0.6f * Hash(gx, gy + 7)) * kGrid, sy = (gy + 0.2f + 0.6f * Hash(gx + 3, gy)) * kGrid;
        const float glow = std::max(0.0f, 1.0f - std::hypot(x - sx, y - sy) / 1.6f);
        c = shading::Mix(c, Color::FromBytes(230, 236, 255), glow * (0.4f + 0.5f * Hash(gx, gy)));
      }
      return c;
    }));
  }
  return list;
}

std::vector<std::shared_ptr<Sprite>> MilestonePrefabs::MakeMoons() {
  constexpr int kSize = 128;
  std::vector<std::shared_ptr<Sprite>> list;
  // Crescent to full: the shadow disc moves off the moon.
  const std::array<float, 4> shadowAt{0.42f, 0.7f, 1.0f, 2.0f};
  for (std::size_t i = 0; i < shadowAt.size(); ++i) {
    const float off = shadowAt[i] * kSize;
    list.push_back(shading::Shaded("Eff/Moon" + std::to_string(i), kSize, kSize, [off](float x, float y) {
      // The radius is about 53.8 of the 64 pixels available, which leaves a margin for the halo.
      const float r = kSize * 0.42f;
      const float u = x - kSize / 2.0f, v = y - kSize / 2.0f;
      const float d = std::hypot(u, v) - r;
      Color c = shading::Mix(Color::FromBytes(255, 248, 214), Color::FromBytes(230, 214, 160), (v + r) / (2 * r));
      // Craters, so that the turn shows.
      for (auto [cx, cy, cr] : {std::tuple{-14.0f, -12.0f, 9.0f}, std::tuple{16.0f, 10.0f, 6.0f}, std::tuple{-4.0f, 22.0f, 5.0f}}) {
        if (std::hypot(u - cx, v - cy) < cr) c = shading::Shade(c, 0.88f);
      }
      const float shadow = shading::Cover(-(std::hypot(u - off * 0.5f, v + off * 0.12f) - r * 1.02f));
      c = shading::Mix(c, Color::FromBytes(40, 42, 80), shadow * 0.85f);
      // Since d + r is the distance from the centre, the halo reaches 0 at 64 pixels, the middle
      // of each side, and the sprite shows no square edge.
      const float halo = std::max(0.0f, 1.0f - (d + r) / (kSize * 0.5f));
      const float body = shading::Cover(d);
      return shading::Over(shading::WithAlpha(Color::FromBytes(255, 245, 200), 0.25f * halo * halo), shading::WithAlpha(c, body));
    }));
  }
  return list;
}

std::shared_ptr<Sprite> MilestonePrefabs::MakeMeteorSprite() {
  return EffectArt::Shade("Eff/Meteor", 256, 32, [](float x, float y) {
    // A bright head at the right end, a tail fading to the left.
    const float along = (x + 128.0f) / 256.0f;
    // The streak widens from 2 pixels at the tail to 11 at the head, within the 16 on either side
    // of the centre line.
    const float width = 2.0f + 9.0f * along;
    const float across = std::max(0.0f, 1.0f - std::fabs(y) / width);
    // The head is a round spot of radius 14 centred at 112, so it ends at 126, just short of the
    // sprite's edge at 128.
    const float head = std::max(0.0f, 1.0f - std::hypot(x - 112.0f, y) / 14.0f);
    const float a = std::clamp(across * along * along + head, 0.0f, 1.0f);
    return Color{0.9f + 0.1f * head, 0.95f, 1.0f, a};
  });
}

std::shared_ptr<Node> MilestonePrefabs::MakeTopMask() {
  auto mask = Node::Create("topMask");
  mask->size = {Viewport::CanvasWidth, 260};
  AddImage(*mask, EffectArt::Shade("Eff/TopMask", 64, 64, [](float, float y) {
    // Darker towards the top edge and fading out smoothly to nothing at the
    // bottom, so that the shade ends without a line across what it covers
    // (the moon sits on its lower edge).
    return Color{0.02f, 0.02f, 0.08f, kTopMaskAlpha * shading::Ease(y / 64.0f + 0.5f)};
  }));
  Node& light = ImageChild(*mask, "lightEff", EffectArt::Shade("Eff/TopLight", 128, 96, [](float x, float y) {
                             // A slanted band of light.
                             const float across = std::fabs(x + y * 0.6f) / 30.0f;
                             // The band fades to 0 at the upper and lower edges, 48 from the
                             // centre, so the slant is never cut off by the sprite.
                             const float fade = std::max(0.0f, 1.0f - std::fabs(y) / 48.0f);
                             return Color{1, 1, 0.95f, std::max(0.0f, 1.0f - across * across) * fade};
                           }),
                           {300, 240});
  light.position = {-420, 0};
  // The light starts invisible; its colour's alpha must be raised before it can be seen.
  light.GetComponent<Image>()->color.a = 0.0f;
  mask->AddComponent<TopMask>();
  return mask;
}

std::shared_ptr<Node> MilestonePrefabs::MakeManDefault() {
  // The mascot standing still, painted here on the main thread; the looks
  // without the animated mascot keep it.
  auto node = Node::Create("manDefault");
  auto data = Assets::Get<SkeletonData>("man_sket");
  auto material = Assets::Get<SkeletonMaterial>("man_mat");
  // Without the skeleton, the material or its paint function the result is an empty node, not
  // null, so callers can still place it.
  if (!data || !material || !material->paint) return node;
  auto& skeleton = node->AddComponent<SkeletonAnimation>(std::move(data));
  // The texture is assigned before Build so that the parts are made with the painted atlas already
  // in place.
  skeleton.texture = SkeletonGraphicExt::AtlasFor(*material);
  skeleton.Build();
  return node;
}

void MilestonePrefabs::RegisterAll() {
  using NodeMaker = std::function<std::shared_ptr<Node>()>;
  // Functions are registered, not finished nodes, so RegisterAll itself builds no tree.
  Assets::Register<Node>(BoardEffItem3, NodeMaker([] { return MakeBoardTile(true); }));
  Assets::Register<Node>(LevelUpEff2, NodeMaker([] { return MakeLevelUpEffDigits(false); }));
  Assets::Register<Node>(LevelUpEff3, NodeMaker([] { return MakeLevelUpEff3(); }));
  Assets::Register<Node>(NewBestEff2, NodeMaker([] { return MakeNewBestEff(true); }));
}

void MilestonePrefabs::EnsureRegistered() {
  // One name stands for all four, which holds as long as they are registered together in
  // RegisterAll. Registering LevelUpEff3 on its own elsewhere would make this skip the other
  // three.
  if (!Assets::IsRegistered(LevelUpEff3)) RegisterAll();
}

}  // namespace gemglide
