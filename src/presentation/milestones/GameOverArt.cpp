/*
 * Builds the game-over decorations in code, as nodes or as bare skeleton data. Bones get their art
 * first, then clips address them by name, so the names in the key maps must match those given to
 * the bones. Where a one-time entrance leads into a loop, the loop picks up visible pieces at the
 * position, scale and opacity the entrance left them with.
 */
#include "presentation/milestones/GameOverArt.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonBuild.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/effects/PrefabParts.h"

namespace gemglide {

namespace {

using skel::Key;
using Keys = std::map<std::string, std::vector<BoneKey>>;

const Color kGold = Color::FromBytes(255, 214, 90);
constexpr int kConfetti = 10;
constexpr float kStarGap = 110.0f;

}  // namespace

std::shared_ptr<Node> GameOverArt::MakeHG1() {
  auto root = Node::Create("HG1");
  skel::Builder b("gameOverConfetti");
  Keys burst, sway;
  for (int i = 0; i < kConfetti; ++i) {
    // Colours run from 1 to 5 and repeat, so pieces 0 and 5 share colour 1 and its art name.
    const int color = 1 + i % 5;
    const std::string name = "c" + std::to_string(i);
    b.Bone(name, EffectArt::Panel("Eff/Confetti" + std::to_string(color), 24, 40, 6, ProceduralArt::BlockColor(color),
                                  ProceduralArt::BlockColor(color), ProceduralArt::BlockColor(color), 0),
           {24, 40}, {}, 0.0f);
    // Spaces the pieces 36 degrees apart; the 0.3 turns the whole ring by 10.8 degrees, so no
    // piece flies exactly along an axis.
    const float a = 6.2831853f * (static_cast<float>(i) + 0.3f) / kConfetti;
    // The end points form an ellipse raised by 60: piece 0 lands near (413, 109).
    const Vec2 out{420.0f * std::cos(a), 260.0f * std::sin(a) + 60.0f};
    burst[name] = {Key(0, {}, 0.3f, 0), Key(0.1f, {}, 0.6f, 1), Key(0.7f, out, 1.0f, 1, 200.0f * (i % 2 ? 1 : -1))};
    // Then they drift, each in its own rhythm.
    const Vec2 low = out + Vec2{0, -24};
    // Starts and ends at the burst's end point, so neither the handover nor a repeat shifts the
    // piece. The low point falls between 1.0 and 1.3 s, depending on i % 4.
    sway[name] = {Key(0, out, 1, 1, 0), Key(1.0f + 0.1f * (i % 4), low, 1, 1, 25), Key(2.4f, out, 1, 1, 0)};
  }
  // The clip lengths, 0.7 and 2.4 s, equal the times of the last keys, so they must change
  // together.
  b.Anim("animation6", skel::Clip(0.7f, std::move(burst)));
  b.Anim("animation4", skel::Clip(2.4f, std::move(sway)));
  root->AddComponent<SkeletonAnimation>(b.Build()).decorative = true;
  return root;
}

std::shared_ptr<Node> GameOverArt::MakeHG2() {
  auto root = Node::Create("HG2");
  skel::Builder b("gameOverRays");
  b.Bone("rays", EffectArt::Glow("Eff/GameOverRays", 256, 256, Color::FromBytes(255, 226, 140, 170), 1.2f), {900, 900}, {}, 0.0f)
      .Bone("ring", EffectArt::Ring("Eff/GameOverRing", 128, 5, kGold), {520, 520}, {}, 0.0f);
  b.Anim("animation7", skel::Clip(0.8f, {{"rays", {Key(0, {}, 0.2f, 0), Key(0.5f, {}, 1.1f, 1), Key(0.8f, {}, 1.0f, 0.85f)}},
                                         {"ring", {Key(0, {}, 0.2f, 1), Key(0.8f, {}, 1.6f, 0)}}}));
  // The rays take over at scale 1.0 and opacity 0.85, where "animation7" ends. The ring keeps a
  // key at opacity 0 so that it stays hidden after its single expansion.
  b.Anim("animation3", skel::Clip(4.0f, {{"rays", {Key(0, {}, 1.0f, 0.85f, 0), Key(2.0f, {}, 1.06f, 0.6f, 10), Key(4.0f, {}, 1.0f, 0.85f, 0)}},
                                         {"ring", {Key(0, {}, 1.0f, 0)}}}));
  root->AddComponent<SkeletonAnimation>(b.Build()).decorative = true;
  return root;
}

std::shared_ptr<Node> GameOverArt::MakeStarRow(const char* name, int count) {
  auto root = Node::Create(name);
  const auto star = EffectArt::StarShape("Eff/GameOverStar", 96, kGold);
  for (int i = 0; i < count; ++i) {
    Node& s = prefab::ImageChild(*root, "s" + std::to_string(i), star, {90, 90});
    // Offset from the middle in star steps: 3 stars give -1, 0, 1. Dividing by 2.0f keeps the half
    // for even counts, so 4 stars run from -1.5 to 1.5.
    const float centre = (static_cast<float>(i) - (count - 1) / 2.0f);
    // Outer stars hang lower, which bends the row into an arch: in a row of 5 the ends sit at x
    // -220 and 220, y -36.
    s.position = {centre * kStarGap, -std::fabs(centre) * 18.0f};
  }
  return root;
}

std::shared_ptr<const SkeletonData> GameOverArt::BoardSkeleton() {
  return skel::Builder("gameOverBoard")
        .Bone("scoreFlash", EffectArt::Glow("Eff/ScoreFlash", 256, 128, Color::FromBytes(255, 240, 190, 220), 1.3f), {1000, 420},
              {0, 120}, 0.0f)
        .Anim(ScoreAnim, skel::Clip(1.2f, {{"scoreFlash", {Key(0, {0, 120}, 0.5f, 0), Key(0.2f, {0, 120}, 1.1f, 1),
                                                            Key(1.2f, {0, 120}, 1.3f, 0)}}}))
        .Build();
}

// The pop ends at scale 1.0 and opacity 0.4, and the breath begins and ends there, so both the
// handover and the repeat are smooth.
std::shared_ptr<const SkeletonData> GameOverArt::ButtonSkeleton() {
  return skel::Builder("playAgain")
        .Bone("shine", EffectArt::Glow("Eff/ButtonShine", 256, 96, Color::FromBytes(160, 255, 180, 200), 1.2f), {700, 240}, {}, 0.0f)
        .Anim(ButtonPopAnim, skel::Clip(0.5f, {{"shine", {Key(0, {}, 0.4f, 0), Key(0.25f, {}, 1.1f, 1), Key(0.5f, {}, 1.0f, 0.4f)}}}))
        .Anim(ButtonBreathAnim, skel::Clip(1.6f, {{"shine", {Key(0, {}, 1.0f, 0.4f), Key(0.8f, {}, 1.08f, 0.8f),
                                                             Key(1.6f, {}, 1.0f, 0.4f)}}}))
        .Build();
}

}  // namespace gemglide
