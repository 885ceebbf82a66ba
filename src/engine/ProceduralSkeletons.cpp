// The skeletons of the procedural art: the mascot ("man_sket", whose bones
// show regions of its atlas "man_mat", and its object "man") and the board
// frame's flash ("Skeleton/BoardFrame", animation "newAnimation").
//
// The mascot is a small round gem with eyes, a mouth, two arms and an
// antenna with a star. Its faces (open or closed eyes, a smile, an "O", a
// frown, a tear) are bones that the clips show and hide; every clip keys the
// face it wants from its first frame, so clips can follow one another in any
// order.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/Assets.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Shading.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonBuild.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {

using namespace shading;
using skel::Key;
using skel::KeyXY;
using Keys = std::map<std::string, std::vector<BoneKey>>;

constexpr float kMascotSize = 220.0f;
// The atlas has to hold the regions below, whose furthest edges are at 470 across and 240 down.
// AddPart divides by these same two sizes to get texture coordinates, so the material must be
// given them unchanged.
constexpr int kAtlasWidth = 512;
constexpr int kAtlasHeight = 256;

const Color kBody = Color::FromBytes(150, 110, 235);
const Color kBodyDark = Color::FromBytes(96, 62, 176);
const Color kInk = Color::FromBytes(40, 24, 70);
const Color kStarGold = Color::FromBytes(255, 214, 80);
const Color kBlush = Color::FromBytes(255, 130, 170);
const Color kTear = Color::FromBytes(140, 210, 255);

// One picture of the atlas: where it lies (pixels) and how it is painted
// (u, v from its centre in pixels, v up).
struct Region {
  // Also the key that RegionOf searches by, so it must be unique: with two equal names the later
  // region would not be found.
  const char* name;
  int x, y, w, h;
  // Gets a position relative to the region's centre, so a picture can be moved in the atlas by
  // changing x and y alone.
  std::function<Color(float u, float v)> shade;
};

// Built on the first call and kept for the rest of the run, so references to its entries stay
// valid. The rectangles do not overlap and lie at least 6 pixels apart; keep a gap when adding
// one, so that smooth sampling does not pick up a neighbour. The first entry doubles as the
// fallback of RegionOf.
const std::vector<Region>& Regions() {
  static const std::vector<Region> regions{
      {"body", 0, 0, 200, 190,
       [hexagon = StarPoints(92, 92, 6)](float u, float v) {
         // A soft gem: a rounded hexagon with a light face and a gloss.
         const float d = Polygon(u, v - 4, hexagon) * 0.75f + RoundBox(u, v, 90, 86, 60) * 0.25f;
         // The blend runs down the body: at v = 90 it is 0 and gives the light tone, at v = -90 it
         // is 1 and gives the dark one.
         Color fill = Mix(Lighten(kBody, 0.25f), kBodyDark, std::clamp(0.5f - v / 180.0f, 0.0f, 1.0f));
         // An ellipse up left, 34 by 18 pixels in half-axes, measured so that its edge is 1. The
         // lightening falls from 0.55 at its centre to 0 there, which leaves no visible border.
         const float gloss = std::hypot((u + 36) / 34.0f, (v - 46) / 18.0f);
         if (gloss < 1.0f) fill = Lighten(fill, 0.55f * (1.0f - gloss));
         return Outlined(d - 2, 5.0f, fill, kInk);
       }},
      {"eye", 210, 0, 44, 52,
       [](float u, float v) {
         // Dividing by the half-axes makes the ellipse a unit circle, and multiplying by 20 brings
         // it back to pixels. That is exact only sideways: at the top and bottom the rim of 3
         // comes out 3 * 24 / 20 = 3.6 pixels thick.
         Color c = Outlined(std::hypot(u / 20.0f, v / 24.0f) * 20.0f - 20.0f, 3.0f, Color{}, kInk);
         // The pupil sits 2 to the right and 3 below the centre. Both eyes show this one picture,
         // so their pupils are shifted the same way and not mirrored.
         const float pupil = std::hypot(u - 2, v + 3) - 11.0f;
         c = Over(c, WithAlpha(kInk, Cover(pupil)));
         return Over(c, WithAlpha(Color{}, Cover(std::hypot(u - 6, v - 3) - 4.0f)));
       }},
      {"lid", 260, 0, 44, 16,
       [](float u, float v) { return WithAlpha(kInk, Cover(Capsule(u, v, {-16, 2}, {16, 2}, 3.5f))); }},
      {"smile", 210, 60, 60, 30,
       [](float u, float v) {
         // The lower half of a ring.
         const float ring = std::fabs(std::hypot(u, v - 14) - 20.0f) - 3.5f;
         // The ring's centre is at v = 14 and its radius 20, so the cut at v = 10 leaves an arc
         // about 39 pixels wide whose lowest point, at -9.5, still fits the region's half height
         // of 15.
         return WithAlpha(kInk, v < 10 ? Cover(ring) : 0.0f);
       }},
      {"mouthO", 280, 60, 36, 40,
       [](float u, float v) {
         return Outlined(std::hypot(u / 13.0f, v / 16.0f) * 13.0f - 13.0f, 3.5f, Color::FromBytes(200, 60, 90), kInk);
       }},
      {"frown", 330, 60, 60, 30,
       [](float u, float v) {
         // The smile's ring with its centre moved below the region, so that the part kept is the
         // upper arc.
         const float ring = std::fabs(std::hypot(u, v + 16) - 20.0f) - 3.5f;
         return WithAlpha(kInk, v > -8 ? Cover(ring) : 0.0f);
       }},
      {"arm", 400, 0, 40, 80,
       [](float u, float v) { return Outlined(Capsule(u, v, {0, 24}, {0, -24}, 14.0f), 4.0f, kBody, kInk); }},
      {"antenna", 450, 0, 20, 60,
       [](float u, float v) { return Outlined(Capsule(u, v, {0, 26}, {0, -26}, 4.0f), 2.5f, kBodyDark, kInk); }},
      {"star", 210, 110, 44, 44,
       [star = StarPoints(20, 9, 5)](float u, float v) { return Outlined(Polygon(u, v, star), 2.5f, kStarGold, kInk); }},
      {"blush", 260, 110, 40, 24,
       [](float u, float v) { return WithAlpha(kBlush, 0.7f * Cover(std::hypot(u / 18.0f, v / 10.0f) * 10.0f - 10.0f)); }},
      {"tear", 310, 110, 20, 30,
       [](float u, float v) {
         // The smaller distance joins a circle and a triangle into one outline. The triangle's
         // base corners are 7.6 from the circle's centre, inside its radius of 8, so they do not
         // stick out at the sides.
         const float drop = std::min(std::hypot(u, v + 4) - 8.0f, Convex(u, v, {{-7, -1}, {7, -1}, {0, 13}}));
         return Outlined(drop, 2.0f, kTear, Color::FromBytes(60, 120, 200));
       }},
      {"shadow", 0, 200, 180, 40,
       [](float u, float v) {
         // Fades to nothing at 88 by 16 pixels, just inside the region's half size of 90 by 20, so
         // the rectangle's edges never show.
         return WithAlpha(Color{0, 0, 0, 1}, 0.35f * std::max(0.0f, 1.0f - std::hypot(u / 88.0f, v / 16.0f)));
       }},
  };
  return regions;
}

// An unknown name is not reported: it yields the first region, so a misspelt part appears as a
// second body.
const Region& RegionOf(const std::string& name) {
  for (const Region& r : Regions()) {
    if (name == r.name) return r;
  }
  return Regions().front();
}

void PaintAtlas(Sprite& atlas) {
  for (const Region& r : Regions()) {
    // Turns atlas pixels, counted downwards, into the region's own centred coordinates with v up.
    // For the eye, pixel (232, 26) becomes u = 232 - 210 - 22 = 0 and v = 0 + 26 - 26 = 0.
    ShadeOver(
        atlas, [&r](float x, float y) { return r.shade(x - r.x - r.w / 2.0f, r.y + r.h / 2.0f - y); }, r.x, r.y, r.w, r.h);
  }
}

// A bone showing the named region of the atlas.
void AddPart(SkeletonData& data, const std::string& bone, const std::string& region, const std::string& parent,
             Vec2 position, float alpha = 1.0f, float rotation = 0.0f) {
  const Region& r = RegionOf(region);
  BoneSetup setup;
  setup.name = bone;
  setup.parent = parent;
  setup.pose.position = position;
  setup.pose.rotation = rotation;
  setup.pose.alpha = alpha;
  // One atlas pixel is one body unit, so the rest positions below can be read against the region
  // sizes.
  setup.size = {static_cast<float>(r.w), static_cast<float>(r.h)};
  setup.textured = true;
  // The region's top left corner, as atlas rows count down although bones count y up. The eye runs
  // from (0.410, 0) to (0.496, 0.203).
  setup.uvMin = {static_cast<float>(r.x) / kAtlasWidth, static_cast<float>(r.y) / kAtlasHeight};
  setup.uvMax = {static_cast<float>(r.x + r.w) / kAtlasWidth, static_cast<float>(r.y + r.h) / kAtlasHeight};
  data.bones.push_back(setup);
}

// Rest positions of the parts (body units, y up).
const Vec2 kEyeL{-40, 22}, kEyeR{40, 22}, kMouth{0, -30}, kArmL{-100, -14}, kArmR{100, -14}, kAntenna{0, 118},
    kStarTip{0, 34}, kCheekL{-62, -16}, kCheekR{62, -16}, kTearAt{-46, -6}, kShadow{0, -104};
// The size of the resting angle, without its sign: the left arm is set up with it negated, and
// Arms does the same for keys.
constexpr float kArmRest = 18.0f;

// Blink is Happy with the lids shown for the eyes, Sleepy is Wow with the lids, and Cry is Sad
// with the tear.
enum class Face { Happy, Blink, Sleepy, Wow, Sad, Cry };

// The face at time t: which of the eye, lid and mouth bones show.
void FaceAt(Keys& k, float t, Face face) {
  // Parts are switched by alpha alone. Each call keys all eight face bones, hidden ones too, so
  // nothing of an earlier face lingers. Keys are appended, so calls must go in rising time.
  const bool closed = face == Face::Blink || face == Face::Sleepy;
  for (auto [eye, lid, at] : {std::tuple{"eyeL", "lidL", kEyeL}, std::tuple{"eyeR", "lidR", kEyeR}}) {
    k[eye].push_back(KeyXY(t, at, {1, 1}, closed ? 0.0f : 1.0f));
    k[lid].push_back(Key(t, at, 1, closed ? 1.0f : 0.0f));
  }
  // Each of the six faces turns on exactly one of the three mouths; a new face has to be added to
  // one of these conditions or it has no mouth.
  k["smile"].push_back(Key(t, kMouth, 1, face == Face::Happy || face == Face::Blink ? 1.0f : 0.0f));
  k["mouthO"].push_back(Key(t, kMouth, 1, face == Face::Wow || face == Face::Sleepy ? 1.0f : 0.0f));
  k["frown"].push_back(Key(t, kMouth, 1, face == Face::Sad || face == Face::Cry ? 1.0f : 0.0f));
  k["tear"].push_back(Key(t, kTearAt, 1, face == Face::Cry ? 1.0f : 0.0f));
}

// Both angles are given as if for the right arm and the left is negated, so equal values make a
// mirrored pose: 140 and 140 become -140 and 140.
void Arms(Keys& k, float t, float left, float right) {
  k["armL"].push_back(Key(t, kArmL, 1, 1, -left));
  k["armR"].push_back(Key(t, kArmR, 1, 1, right));
}

// Moves the whole figure, since the other parts hang from the body directly or through the
// antenna. Only the shadow has no parent and stays on the ground during a jump.
void BodyAt(Keys& k, float t, Vec2 offset, Vec2 scale = {1, 1}, float rotation = 0.0f) {
  k["body"].push_back(KeyXY(t, offset, scale, 1, rotation));
}

SkeletonClip Clip(float duration, Keys keys) { return skel::Clip(duration, std::move(keys)); }

std::shared_ptr<SkeletonData> Mascot() {
  auto data = std::make_shared<SkeletonData>();
  data->name = "man";
  // Each parent is added before the bones that name it.
  AddPart(*data, "shadow", "shadow", "", kShadow);
  AddPart(*data, "body", "body", "", {});
  AddPart(*data, "armL", "arm", "body", kArmL, 1, -kArmRest);
  AddPart(*data, "armR", "arm", "body", kArmR, 1, kArmRest);
  AddPart(*data, "antenna", "antenna", "body", kAntenna);
  // Hangs from the antenna, so its position is relative to that and it follows when the antenna
  // sways.
  AddPart(*data, "tip", "star", "antenna", kStarTip);
  AddPart(*data, "cheekL", "blush", "body", kCheekL);
  AddPart(*data, "cheekR", "blush", "body", kCheekR);
  AddPart(*data, "eyeL", "eye", "body", kEyeL);
  AddPart(*data, "eyeR", "eye", "body", kEyeR);
  // Alpha 0 here and for the other mouths and the tear makes the setup pose the Happy face, before
  // any clip has run.
  AddPart(*data, "lidL", "lid", "body", kEyeL, 0);
  AddPart(*data, "lidR", "lid", "body", kEyeR, 0);
  AddPart(*data, "smile", "smile", "body", kMouth);
  AddPart(*data, "mouthO", "mouthO", "body", kMouth, 0);
  AddPart(*data, "frown", "frown", "body", kMouth, 0);
  AddPart(*data, "tear", "tear", "body", kTearAt, 0);
  auto& a = data->animations;

  {  // daiji2: a gentle bob
    Keys k;
    FaceAt(k, 0, Face::Happy);
    BodyAt(k, 0, {});
    BodyAt(k, 0.6f, {0, 8}, {1.02f, 0.98f});
    BodyAt(k, 1.2f, {});
    Arms(k, 0, kArmRest, kArmRest);
    Arms(k, 0.6f, kArmRest + 8, kArmRest + 8);
    Arms(k, 1.2f, kArmRest, kArmRest);
    a["daiji2"] = Clip(1.2f, std::move(k));
  }
  {  // daiji3: looks left and right, the antenna sways
    Keys k;
    FaceAt(k, 0, Face::Happy);
    for (auto [eye, at] : {std::pair{"eyeL", kEyeL}, std::pair{"eyeR", kEyeR}}) {
      // Assigns rather than appends, replacing the key FaceAt made for this eye, so it must come
      // after FaceAt. The pupil is part of the eye's picture, hence the whole eye moves by 7.
      k[eye] = {Key(0, at), Key(0.4f, at + Vec2{-7, 0}), Key(1.1f, at + Vec2{7, 0}), Key(1.6f, at)};
    }
    k["antenna"] = {Key(0, kAntenna), Key(0.5f, kAntenna, 1, 1, 12), Key(1.1f, kAntenna, 1, 1, -12), Key(1.6f, kAntenna)};
    BodyAt(k, 0, {});
    BodyAt(k, 1.6f, {});
    a["daiji3"] = Clip(1.6f, std::move(k));
  }
  {  // daiji4: a stretch and a blink, the star twinkles
    Keys k;
    FaceAt(k, 0, Face::Happy);
    // Repeats the open face so that the change to the lids takes the 0.1 seconds before 1.0 and is
    // not spread over the whole first second.
    FaceAt(k, 0.9f, Face::Happy);
    FaceAt(k, 1.0f, Face::Blink);
    FaceAt(k, 1.15f, Face::Happy);
    BodyAt(k, 0, {});
    BodyAt(k, 1.0f, {0, 6}, {1.06f, 1.08f});
    BodyAt(k, 2.0f, {});
    Arms(k, 0, kArmRest, kArmRest);
    Arms(k, 1.0f, 70, 70);
    Arms(k, 2.0f, kArmRest, kArmRest);
    // The star has five points, so it looks the same after every 72 degrees: ending at 144 matches
    // the start and the clip can repeat without a jump.
    k["tip"] = {Key(0, kStarTip), Key(1.0f, kStarTip, 1.35f, 1, 72), Key(2.0f, kStarTip, 1, 1, 144)};
    a["daiji4"] = Clip(2.0f, std::move(k));
  }
  {  // kun: drowsy, a yawn and a nod
    Keys k;
    FaceAt(k, 0, Face::Sleepy);
    FaceAt(k, 1.3f, Face::Sleepy);
    FaceAt(k, 1.5f, Face::Happy);
    BodyAt(k, 0, {});
    BodyAt(k, 0.5f, {0, -6}, {1.04f, 0.96f}, -8);
    BodyAt(k, 1.5f, {});
    a["kun"] = Clip(1.5f, std::move(k));
  }
  {  // xinfen1: jumps for joy
    Keys k;
    FaceAt(k, 0, Face::Wow);
    FaceAt(k, 0.75f, Face::Wow);
    FaceAt(k, 0.8f, Face::Happy);
    BodyAt(k, 0, {}, {1.08f, 0.9f});
    // The same height at 0.3 and 0.55 keeps the mascot in the air while it tips from one side to
    // the other.
    BodyAt(k, 0.3f, {0, 40}, {0.95f, 1.06f}, 10);
    BodyAt(k, 0.55f, {0, 40}, {0.95f, 1.06f}, -10);
    BodyAt(k, 0.8f, {});
    Arms(k, 0, kArmRest, kArmRest);
    Arms(k, 0.3f, 140, 140);
    Arms(k, 0.55f, 120, 120);
    Arms(k, 0.8f, kArmRest, kArmRest);
    a["xinfen1"] = Clip(0.8f, std::move(k));
  }
  {  // jusang: downcast, a tear
    Keys k;
    FaceAt(k, 0, Face::Sad);
    // Sad and Cry share the frown and the open eyes, so between these keys only the tear comes and
    // goes.
    FaceAt(k, 0.3f, Face::Cry);
    FaceAt(k, 1.1f, Face::Sad);
    FaceAt(k, 1.2f, Face::Happy);
    BodyAt(k, 0, {});
    BodyAt(k, 0.4f, {0, -12}, {1.06f, 0.92f});
    BodyAt(k, 1.2f, {});
    Arms(k, 0, kArmRest, kArmRest);
    Arms(k, 0.4f, 4, 4);
    Arms(k, 1.2f, kArmRest, kArmRest);
    a["jusang"] = Clip(1.2f, std::move(k));
  }
  {  // newbest: a cheer with the star spinning
    Keys k;
    FaceAt(k, 0, Face::Wow);
    FaceAt(k, 0.9f, Face::Happy);
    BodyAt(k, 0, {});
    BodyAt(k, 0.4f, {0, 16}, {1.2f, 1.2f});
    BodyAt(k, 1.0f, {});
    Arms(k, 0, kArmRest, kArmRest);
    Arms(k, 0.4f, 150, 150);
    Arms(k, 1.0f, kArmRest, kArmRest);
    // A full turn, so the last key looks like the first.
    k["tip"] = {Key(0, kStarTip), Key(0.5f, kStarTip, 1.6f, 1, 180), Key(1.0f, kStarTip, 1, 1, 360)};
    a["newbest"] = Clip(1.0f, std::move(k));
  }
  {  // GG_1: the game-over board opens: a fall and a slump
    Keys k;
    FaceAt(k, 0, Face::Wow);
    FaceAt(k, 0.5f, Face::Sad);
    // Starts 60 above its place and stretched, lands squashed at 0.35, rebounds slightly and
    // settles.
    BodyAt(k, 0, {0, 60}, {0.9f, 1.1f});
    BodyAt(k, 0.35f, {0, -8}, {1.15f, 0.85f});
    BodyAt(k, 0.7f, {0, 0}, {0.98f, 1.02f});
    BodyAt(k, 1.0f, {});
    Arms(k, 0, 120, 120);
    Arms(k, 0.5f, 4, 4);
    // Ends at the lowered arm angle from which GG_daiji1 and GG_daiji start, so the arms do not
    // jump when one of them follows.
    Arms(k, 1.0f, 6, 6);
    a["GG_1"] = Clip(1.0f, std::move(k));
  }
  {  // GG_daiji1: a big sigh with a tear
    Keys k;
    FaceAt(k, 0, Face::Sad);
    FaceAt(k, 0.4f, Face::Cry);
    FaceAt(k, 1.3f, Face::Sad);
    BodyAt(k, 0, {});
    BodyAt(k, 0.5f, {0, 8}, {0.96f, 1.06f});
    BodyAt(k, 1.0f, {0, -6}, {1.06f, 0.92f});
    BodyAt(k, 1.4f, {});
    Arms(k, 0, 6, 6);
    Arms(k, 0.5f, 30, 30);
    Arms(k, 1.4f, 6, 6);
    a["GG_daiji1"] = Clip(1.4f, std::move(k));
  }
  {  // GG_daiji: the sad idle of the game-over board
    Keys k;
    FaceAt(k, 0, Face::Sad);
    BodyAt(k, 0, {});
    BodyAt(k, 1.0f, {0, -4}, {1.02f, 0.98f});
    BodyAt(k, 2.0f, {});
    // Droops around -14 instead of upright, and returns to its first angle so that the idle can
    // repeat.
    k["antenna"] = {Key(0, kAntenna, 1, 1, -14), Key(1.0f, kAntenna, 1, 1, -20), Key(2.0f, kAntenna, 1, 1, -14)};
    Arms(k, 0, 6, 6);
    Arms(k, 2.0f, 6, 6);
    a["GG_daiji"] = Clip(2.0f, std::move(k));
  }
  return data;
}

std::shared_ptr<SkeletonData> BoardFrameFlash() {
  // Eight by ten cells and 28 more each way, which is 14 on every side when centred.
  const Vec2 size{8.0f * ProceduralArt::CellPixels + 28, 10.0f * ProceduralArt::CellPixels + 28};
  // Needs the sprite "Art/BoardFrame" at the time it runs. The flash is brightest at 0.3 seconds,
  // slightly enlarged, and is back at alpha 0 by the end, so nothing stays over the board.
  return skel::Builder("boardFrame")
      .Bone("frame", Assets::Get<Sprite>("Art/BoardFrame"), size, {}, 0.0f)
      .Anim("newAnimation", skel::Clip(1.0f, {{"frame", {Key(0, {}, 1, 0), Key(0.3f, {}, 1.02f, 1), Key(1.0f, {}, 1, 0)}}}))
      .Build();
}

}  // namespace

std::shared_ptr<SkeletonMaterial> ProceduralArt::MascotMaterial() {
  auto material = std::make_shared<SkeletonMaterial>();
  material->name = "man_mat";
  material->width = kAtlasWidth;
  material->height = kAtlasHeight;
  // Hands over the function without calling it; no pixel is painted here.
  material->paint = PaintAtlas;
  return material;
}

void ProceduralArt::RegisterSkeletons() {
  Assets::Register<SkeletonData>("man_sket", std::function<std::shared_ptr<SkeletonData>()>(Mascot));
  Assets::Register<SkeletonMaterial>("man_mat", std::function<std::shared_ptr<SkeletonMaterial>()>(MascotMaterial));
  // The node gets only a name and a size here; its skeleton and material are registered separately
  // under their own names.
  Assets::Register<Node>("man", std::function<std::shared_ptr<Node>()>([] {
                           auto man = Node::Create("man");
                           man->size = {kMascotSize, kMascotSize};
                           return man;
                         }));
  Assets::Register<SkeletonData>("Skeleton/BoardFrame",
                                 std::function<std::shared_ptr<SkeletonData>()>(BoardFrameFlash));
}

}  // namespace gemglide
