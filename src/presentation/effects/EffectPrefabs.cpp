/*
 * Builds the effect templates as node trees in code, out of procedural pictures, particle layers,
 * labels and keyframed skeleton clips. RegisterAll files makers under asset keys, each a lambda
 * that builds a fresh tree when run; the remaining templates come from calling their Make
 * functions directly. Children are tied to the code that drives them by name: skeleton clips,
 * GuideEff and IceTip find their nodes that way, so a renamed child must be renamed there too. The
 * clear-burst layers and several images start without a sprite and need one before they can show a
 * picture.
 */
#include "presentation/effects/EffectPrefabs.h"

#include <cmath>
#include <functional>

#include "board/CellRecord.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/ProceduralArt.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonBuild.h"
#include "engine/Sprite.h"
#include "presentation/TouchTarget.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/GuideEff.h"
#include "presentation/effects/IceTip.h"
#include "presentation/effects/PrefabParts.h"
#include "presentation/effects/SlicedImage.h"

namespace gemglide {

namespace {

// Also the last index written in stoneByLength, which has five entries; raising this means growing
// that array as well.
constexpr int kMaxLength = 4;
constexpr int kParticlePixels = 64;
const Color kGold = Color::FromBytes(255, 214, 90);
const Color kWhite{};
const Color kDanger = Color::FromBytes(255, 60, 70);
const Color kInk = Color::FromBytes(40, 36, 70);
// The combo banner's art stands this far above its place, clear of the
// score pop-up that shows at the same time at the layer's origin.
constexpr float kComboLift = 170.0f;

Color ColorSlot(int slot) { return slot == 0 ? kWhite : ProceduralArt::BlockColor(slot); }

using prefab::AddImage;
using prefab::Burst;
using prefab::ImageChild;
using prefab::LabelChild;

// The arguments are nearly all floats, so a swapped pair still compiles: count first, then
// lifetime, speed and angle as min/max pairs, then gravity, then start and end size. Gravity fills
// the y component alone; a negative value pulls down.
ParticleSettings Settings(int count, float lifeMin, float lifeMax, float speedMin, float speedMax, float angleMin,
                          float angleMax, float gravity, float sizeStart, float sizeEnd) {
  ParticleSettings s;
  s.count = count;
  s.lifetimeMin = lifeMin;
  s.lifetimeMax = lifeMax;
  s.speedMin = speedMin;
  s.speedMax = speedMax;
  s.angleMin = angleMin;
  s.angleMax = angleMax;
  s.gravity = {0.0f, gravity};
  s.sizeStart = sizeStart;
  s.sizeEnd = sizeEnd;
  return s;
}

using skel::Key;

// A pop-up's animation: `target` pops in `lift` units above the pop-up's
// place, settles, then rises; `glow` (when given) flashes behind it.
std::shared_ptr<SkeletonData> PopUpAnimation(const std::string& name, const std::string& clip,
                                             const std::string& target, const std::string& glow, float lift) {
  auto data = std::make_shared<SkeletonData>();
  data->name = name;
  SkeletonClip c;
  c.duration = EffectPrefabs::PopUpAnimTime;
  const Vec2 at{0.0f, lift};
  // With a lift of 170 the target starts at y 140 and quarter size, overshoots to 1.18 at y 170,
  // settles by 0.26 s, drifts to 190 and then climbs to 260. The last climb, 1.05 to 1.45 s, spans
  // PopUpFadeStart plus PopUpFadeTime, so those constants and these keys should change together.
  c.keys[target] = {Key(0.0f, at + Vec2{0, -30}, 0.25f), Key(0.14f, at, 1.18f), Key(0.26f, at, 1.0f),
                    Key(1.05f, at + Vec2{0, 20}, 1.0f), Key(1.45f, at + Vec2{0, 90}, 0.92f)};
  // The glow's keys ignore `lift` and stay near the pop-up's own place, which fits the score
  // pop-up because it passes a lift of 0.
  if (!glow.empty()) {
    c.keys[glow] = {Key(0.0f, {0, 0}, 0.3f, 0.0f), Key(0.14f, {0, 0}, 1.12f, 0.95f), Key(0.4f, {0, 0}, 1.0f, 0.7f),
                    Key(1.1f, {0, 10}, 1.04f, 0.45f), Key(1.45f, {0, 40}, 1.12f, 0.0f)};
  }
  data->animations[clip] = std::move(c);
  return data;
}

template <typename T>
void Register(const std::string& key, std::function<std::shared_ptr<T>()> maker) {
  Assets::Register<T>(key, std::move(maker));
}

}  // namespace

EffectSprites EffectPrefabs::MakeSprites() {
  EffectSprites s;
  const int p = kParticlePixels;
  for (int slot = 0; slot < EffectSprites::kColorSlots; ++slot) {
    const Color c = ColorSlot(slot);
    const std::string n = std::to_string(slot);
    s.star[slot] = EffectArt::StarShape("Eff/Star" + n, p, c);
    // Alpha is forced to 1 here, whereas the other layers keep the slot colour's own alpha.
    s.yuan[slot] = EffectArt::Glow("Eff/Yuan" + n, p / 2, p / 2, Color{c.r, c.g, c.b, 1.0f}, 1.2f);
    s.shu[slot] = EffectArt::Streak("Eff/Shu" + n, p, p, c);
    s.four[slot] = EffectArt::Sparkle("Eff/Four" + n, p * 2, c);
    s.big[slot] = EffectArt::Sparkle("Eff/Big" + n, p, c);
    s.little[slot] = EffectArt::Glow("Eff/Little" + n, p / 2, p / 2, c, 1.5f);
    s.clearTipEffFrame[slot] = EffectArt::Arrow("Eff/TipArrow" + n, 120, 90, c, kWhite);
  }
  const Color stone = Color::FromBytes(170, 170, 180);
  s.stoneBig = EffectArt::Sparkle("Eff/StoneBig", p, stone);
  s.stoneLittle = EffectArt::Glow("Eff/StoneLittle", p / 2, p / 2, stone, 1.5f);
  const Color ice = Color::FromBytes(190, 235, 255);
  s.iceBig = EffectArt::Sparkle("Eff/IceBig", p, ice);
  s.iceLittle = EffectArt::Glow("Eff/IceLittle", p / 2, p / 2, ice, 1.5f);
  s.tintDot = EffectArt::Glow("Eff/TintDot", p / 2, p / 2, kWhite, 1.2f);
  // The index is the block length itself, so entry 0 stays null.
  for (int length = 1; length <= kMaxLength; ++length) {
    s.stoneByLength[length] = ProceduralArt::MakeSpecialBlock(static_cast<int>(BlockSpecial::Stone), length);
  }
  return s;
}

// Digit d sits at index d, so a combo of 27 takes entries 2 and 7. The gold is drawn into the
// pictures.
std::array<std::shared_ptr<Sprite>, 10> EffectPrefabs::MakeComboDigits() {
  std::array<std::shared_ptr<Sprite>, 10> digits;
  for (int d = 0; d <= 9; ++d) digits[static_cast<std::size_t>(d)] = ProceduralArt::MakeDigit(std::to_string(d), 110, kGold);
  return digits;
}

std::shared_ptr<Node> EffectPrefabs::MakeClearBlockEff() {
  auto root = Node::Create("ClearBlockEff");
  // Scene version "3": a flash, sparkles, stars and round sparks.
  // Counts and sizes are kept small: a pass can burst forty cells at once,
  // and every particle is one more blended quad to draw.
  Burst(*root, "boom", Settings(1, 0.18f, 0.22f, 0, 0, 0, 360, 0, 150, 60));
  Burst(*root, "boom1", Settings(2, 0.25f, 0.4f, 140, 260, 0, 360, 0, 56, 10));
  // Angles 25 to 155 make a fan around straight up, and gravity brings the stars back down: one
  // leaving upwards at 680 peaks after about 0.4 s, some 136 units high, within its 0.5 to 0.8 s
  // life.
  Burst(*root, "xx", Settings(3, 0.5f, 0.8f, 380, 680, 25, 155, -1700, 40, 14));
  Burst(*root, "k", Settings(5, 0.3f, 0.6f, 180, 520, 0, 360, -700, 24, 4));
  Burst(*root, "k2", Settings(2, 0.2f, 0.35f, 500, 800, 60, 120, -400, 40, 14));
  // Other versions: big and little textures, then two tinted glows.
  Burst(*root, "eff1", Settings(4, 0.4f, 0.7f, 250, 600, 20, 160, -1500, 40, 12));
  Burst(*root, "eff2", Settings(6, 0.3f, 0.55f, 150, 450, 0, 360, -600, 24, 4));
  // Zero speed holds this single glow at the burst's centre, where it shrinks from 140 to 60
  // units; "boom" works the same way.
  Burst(*root, "eff3", Settings(1, 0.2f, 0.25f, 0, 0, 0, 360, 0, 140, 60));
  Burst(*root, "eff4", Settings(3, 0.3f, 0.45f, 100, 240, 0, 360, 0, 48, 10));
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeScoreEff3() {
  auto root = Node::Create("ScoreEff");
  root->AddComponent<CanvasGroup>().blocksRaycasts = false;
  // Added before "numGroup" so that the light lies behind the glyphs.
  ImageChild(*root, "light", EffectArt::Glow("Eff/ScoreLight", 256, 128, kGold, 1.4f), {200, 240});
  // Starts empty and with no width, since the score's glyphs are not known yet; the clip moves
  // this group as a whole.
  root->AddChild("numGroup").size = {0, 110};
  root->AddComponent<SkeletonAnimation>(PopUpAnimation("ScoreEff", ScoreAnim, "numGroup", "light", 0.0f));
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeComboEff3() {
  auto root = Node::Create("ComboEff");
  root->AddComponent<CanvasGroup>().blocksRaycasts = false;
  // All the visible parts hang under this one node, so a single animation track moves them
  // together and the root's own position stays free for placing the pop-up.
  Node& banner = root->AddChild("banner");
  ImageChild(banner, "bg",
             EffectArt::Panel("Eff/ComboBox", 580, 200, 70, Color::FromBytes(150, 70, 230), Color::FromBytes(240, 60, 150),
                              kGold, 8),
             {580, 200});
  // The row is laid out by hand: the title spans x -260 to 70, the digits 130 to 210 and 210 to
  // 290. The last digit thus ends exactly at the edge of the 580-wide box, and a wider title or
  // digit needs new positions.
  Node& title = LabelChild(banner, "title", "COMBO", 88, kWhite, {330, 120}).GetNode();
  title.position = {-95, 0};
  ImageChild(banner, "num1", nullptr, {80, 110}).position = {170, 0};
  ImageChild(banner, "num2", nullptr, {80, 110}).position = {250, 0};
  root->AddComponent<SkeletonAnimation>(PopUpAnimation("ComboEff", ComboAnim, "banner", "", kComboLift));
  return root;
}

// Unlike the scene-3 score pop-up this has no skeleton, so its motion must come from whoever shows
// it. The label starts empty, and `frozen` changes nothing but its colour.
std::shared_ptr<Node> EffectPrefabs::MakeScoreText(const std::string& name, int fontSize, bool frozen) {
  auto root = Node::Create(name);
  root->AddComponent<CanvasGroup>().blocksRaycasts = false;
  LabelChild(*root, "text", "", fontSize, frozen ? Color::FromBytes(160, 230, 255) : kGold, {600, 200.0f});
  return root;
}

// Shares the root name "ComboEff" with the scene-3 banner but not its structure: the parts sit
// directly under the root, the digits are "label_num" and "label_num2", and there is no skeleton.
std::shared_ptr<Node> EffectPrefabs::MakeComboEffDigits() {
  auto root = Node::Create("ComboEff");
  root->AddComponent<CanvasGroup>().blocksRaycasts = false;
  ImageChild(*root, "bg",
             EffectArt::Panel("Eff/ComboBox2", 580, 200, 60, Color::FromBytes(60, 110, 240), Color::FromBytes(120, 60, 220),
                              kWhite, 6),
             {600, 200});
  LabelChild(*root, "title", "COMBO", 84, kWhite, {330, 120}).GetNode().position = {-100, 0};
  ImageChild(*root, "label_num", nullptr, {80, 110}).position = {150, 0};
  ImageChild(*root, "label_num2", nullptr, {80, 110}).position = {230, 0};
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeDeadWarning(bool rich) {
  auto root = Node::Create("DeadWarning");
  root->AddComponent<CanvasGroup>().blocksRaycasts = false;
  // A frame with a glow that fades inwards, drawn by its border only; the
  // rich look's glow is wider. The sequencer sizes the node.
  const int pixels = rich ? 96 : 64;
  // The slice border is half the picture, 48 of 96 pixels or 32 of 64, so the corners use it all
  // up and the frame can be sized freely without widening its glow. The two looks differ in size
  // and therefore use separate picture names.
  root->AddComponent<SlicedImage>(EffectArt::GlowFrame(rich ? "Eff/DangerFrame3" : "Eff/DangerFrame", pixels, pixels,
                                                       rich ? 26 : 20, rich ? 7 : 5, rich ? 16 : 10, kDanger),
                                  pixels / 2.0f, 0.5f);
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeWindEff() {
  auto root = Node::Create("WindEff");
  auto streak = EffectArt::Shade("Eff/WindStreak", 128, 128, [](float x, float y) {
    // Coordinates run from the picture's centre. The streak fades to nothing 6 pixels above and
    // below its axis and 64 pixels along it; at x 32, y 3 the alpha is 0.5 * 0.5 = 0.25.
    const float across = std::max(0.0f, 1.0f - std::fabs(y) / 6.0f);
    const float along = std::max(0.0f, 1.0f - std::fabs(x) / 64.0f);
    return Color{0.85f, 0.95f, 1.0f, across * along};
  });
  constexpr int kLanes = 9;
  // Lane heights run from -560 to 560 in steps of 140, and the starting x cycles through -640,
  // -900 and -1160. Changing kLanes alone moves the top lane and leaves the wind off centre.
  for (int i = 0; i < kLanes; ++i) {
    ParticleSettings s = Settings(3, 1.1f, 1.6f, 1000, 1500, -4, 4, 0, 170, 120);
    s.colors = {Color{1, 1, 1, 0.55f}, Color{0.8f, 0.93f, 1, 0.4f}};
    ParticleBurst& lane = Burst(*root, "w" + std::to_string(i), s);
    lane.sprite = streak;
    // Each lane gets its own fixed seed, 13 for lane 0 and 7932 for lane 1, so that neighbouring
    // lanes do not scatter alike.
    lane.Seed(static_cast<std::uint32_t>(i * 7919 + 13));
    // Lanes across the board's height, starting off its left edge at
    // different distances so the gusts arrive one after another.
    lane.GetNode().position = {-640.0f - (i % 3) * 260.0f, -560.0f + i * 140.0f};
  }
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeRowLight() {
  auto root = Node::Create("SecondChanceClearHangEff");
  AddImage(*root, EffectArt::Shade("Eff/RowLight", 512, 128, [](float x, float y) {
             const float across = std::max(0.0f, 1.0f - std::fabs(y) / 64.0f);
             // The sixth power keeps the light even along the row and fades it near the ends:
             // halfway out it has lost only 1/64, at nine tenths about half.
             const float along = std::max(0.0f, 1.0f - std::pow(std::fabs(x) / 256.0f, 6.0f));
             const float core = across * across;
             // The squared falloff keeps the near-white core narrow while the square root keeps
             // the glow wide, so the colour warms towards the edges before the light fades out.
             // Alpha peaks at 0.9.
             return Color{1.0f, 0.95f - 0.1f * (1 - core), 0.7f + 0.3f * core, std::sqrt(across) * along * 0.9f};
           }));
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeEdgeHighlight() {
  auto root = Node::Create("ClearSpecialEdgeEff");
  AddImage(*root, nullptr);
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeGrayOverlay() {
  auto root = Node::Create("BlockItemGrayEff");
  AddImage(*root, EffectArt::Panel("Eff/Gray", 240, 120, 18, Color::FromBytes(120, 120, 130, 235),
                                   Color::FromBytes(80, 80, 92, 235), Color::FromBytes(60, 60, 70, 235), 5));
  return root;
}

// The size nearly keeps the 4:3 shape of the 120 by 90 arrow pictures in clearTipEffFrame, one of
// which has to be set as the sprite.
std::shared_ptr<Node> EffectPrefabs::MakeClearTipArrow() {
  auto root = Node::Create("ClearTipEff");
  root->size = {110, 82};
  AddImage(*root, nullptr);
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeClearTipTarget() {
  auto root = Node::Create("clearTipEff2");
  AddImage(*root, EffectArt::GlowFrame("Eff/TipTarget", 240, 120, 20, 5, 10, kWhite));
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeClearToLevelEff() {
  auto root = Node::Create("clearToLevelEffEnd");
  ImageChild(*root, "flash", EffectArt::Glow("Eff/LevelFlash", 512, 96, Color::FromBytes(140, 230, 255), 1.1f), {900, 120});
  auto data = std::make_shared<SkeletonData>();
  data->name = "clearToLevelEffEnd";
  SkeletonClip one;  // scene version "2": a single sweep
  one.duration = 1.0f;
  // Both clips begin and end at alpha 0, so the flash is unseen before and after it plays. This
  // one enters quickly, 300 units in 0.3 s, and leaves over the remaining 0.7 s.
  one.keys["flash"] = {Key(0, {-300, 0}, 0.4f, 0), Key(0.3f, {0, 0}, 1.0f, 1), Key(1.0f, {300, 0}, 0.6f, 0)};
  SkeletonClip three;  // the others: a pulse that blooms
  three.duration = 1.0f;
  three.keys["flash"] = {Key(0, {0, 0}, 0.6f, 0), Key(0.25f, {0, 0}, 1.1f, 1), Key(0.55f, {0, 0}, 1.0f, 0.7f),
                         Key(1.0f, {0, 0}, 1.25f, 0)};
  // Clip names are not scene versions: "1" is the sweep for scene version "2", and "3" serves the
  // others.
  data->animations["1"] = std::move(one);
  data->animations["3"] = std::move(three);
  root->AddComponent<SkeletonAnimation>(std::move(data));
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeGuideEff() {
  auto root = Node::Create("GuideEff");
  root->AddComponent<GuideEff>();
  // The sizes of "mask" and "target" are only starting values; GuideEff::UpdateGuidePos replaces
  // them for each move.
  ImageChild(*root, "mask", EffectArt::GlowFrame("Eff/GuideMask", 320, 200, 24, 4, 30, Color::FromBytes(150, 210, 255, 200)),
             {960, 480});
  ImageChild(*root, "target", EffectArt::GlowFrame("Eff/GuideTarget", 240, 120, 20, 6, 8, kWhite), {120, 120});
  // Two nodes keep the jobs apart: GuideEff moves and mirrors the outer one, while the inner one
  // holds the picture's offset, so mirroring turns the hand about its fingertip.
  Node& hand = root->AddChild("hand");
  // The sprite hangs so that the fingertip is at the hand's own origin.
  ImageChild(hand, "img", EffectArt::Hand("Eff/Hand", 180), {180, 180}).position = {20, -80};
  return root;
}

std::shared_ptr<Node> EffectPrefabs::MakeIceTip(const std::string& text) {
  auto root = Node::Create("IceTip");
  root->AddComponent<IceTip>();
  Node& mask = root->AddChild("mask");
  mask.size = {4000, 4000};
  // Added directly because AddImage would switch raycastTarget off, and this image has to catch
  // touches.
  mask.AddComponent<Image>(nullptr, Color{0, 0, 0, 0.45f});  // takes the closing touch
  mask.AddComponent<TouchTarget>();
  ImageChild(*root, "frame", EffectArt::GlowFrame("Eff/TipFrame", 240, 120, 20, 6, 10, kWhite), {130, 130});
  ImageChild(*root, "arrow", EffectArt::Pointer("Eff/TipTail", 60, 44, Color::FromBytes(255, 250, 235)), {60, 44});
  Node& bubble = ImageChild(*root, "bubble",
                            EffectArt::Panel("Eff/TipBubble", 380, 90, 36, Color::FromBytes(255, 250, 235),
                                             Color::FromBytes(240, 228, 200), Color::FromBytes(200, 170, 110), 4),
                            {800, 180});
  LabelChild(bubble, "text", "", 40, kInk, {760, 60});
  LabelChild(bubble, "text2", "", 40, kInk, {760, 60});
  // Must come after both labels exist: UpdateText looks them up by path and silently skips a
  // missing one. It also sets their heights, which are equal until then.
  root->GetComponent<IceTip>()->UpdateText(text);
  return root;
}

void EffectPrefabs::RegisterAll() {
  using NodeMaker = std::function<std::shared_ptr<Node>()>;
  Register<Node>(ComboEff3, NodeMaker([] { return MakeComboEff3(); }));
  Register<Node>(ComboEff2, NodeMaker([] { return MakeComboEffDigits(); }));
  Register<Node>(ScoreEff3, NodeMaker([] { return MakeScoreEff3(); }));
  Register<Node>(BlockScoreEff3, NodeMaker([] { return MakeScoreText("BlockScoreEff", 120, false); }));
  Register<Node>(BlockScoreEff13, NodeMaker([] { return MakeScoreText("BlockScoreEff1", 150, false); }));
  Register<Node>(ScoreEff2, NodeMaker([] { return MakeScoreText("ScoreEff", 120, false); }));
  Register<Node>(ScoreIceEff2, NodeMaker([] { return MakeScoreText("ScoreIceEff", 130, true); }));
  Register<Node>(DeadWarning3, NodeMaker([] { return MakeDeadWarning(true); }));
  Register<Node>(WindEff2, NodeMaker([] { return MakeWindEff(); }));
  // The registered tip is built with the ice text; a copy meant for another block needs
  // UpdateText.
  Register<Node>(IceTipKey, NodeMaker([] { return MakeIceTip(IceTipText); }));
}

void EffectPrefabs::EnsureRegistered() {
  // One key stands for the whole set: once ComboEff3 is known nothing is registered, so custom
  // makers must include it to be kept.
  if (!Assets::IsRegistered(ComboEff3)) RegisterAll();
}

}  // namespace gemglide
