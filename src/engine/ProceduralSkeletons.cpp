// The skeletons of the procedural art: the mascot ("man_sket", with its
// material "man_mat" and its object "man") and the board frame's flash
// ("Skeleton/BoardFrame", animation "newAnimation").
#include <functional>

#include "engine/Assets.h"
#include "engine/Node.h"
#include "engine/Painter.h"
#include "engine/ProceduralArt.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {

constexpr int kBodyPixels = 160;
constexpr int kHeadPixels = 120;
constexpr int kEyePixels = 24;
constexpr float kMascotSize = 200.0f;

const Color kMascot = Color::FromBytes(150, 110, 230);

std::shared_ptr<Sprite> Disc(const std::string& name, int size, Color color) {
  return Sprite::Create(name, size, size,
                        [=](Sprite& s) { Painter(s).Circle(size / 2.0f, size / 2.0f, size / 2.0f - 1, color); });
}

BoneKey Key(float t, Vec2 position, float rotation = 0.0f, Vec2 scale = {1, 1}, float alpha = 1.0f) {
  return {t, BonePose{position, rotation, scale, alpha}};
}

SkeletonClip Clip(float duration, std::map<std::string, std::vector<BoneKey>> keys) {
  SkeletonClip clip;
  clip.duration = duration;
  clip.keys = std::move(keys);
  return clip;
}

std::shared_ptr<SkeletonData> Mascot() {
  auto data = std::make_shared<SkeletonData>();
  data->name = "man";
  const Vec2 head{0, 90}, eyeL{-24, 100}, eyeR{24, 100};
  data->bones.push_back({"body", "", {}, Disc("man/body", kBodyPixels, kMascot), {kBodyPixels, kBodyPixels}, {}});
  data->bones.push_back({"head", "body", {head}, Disc("man/head", kHeadPixels, Color{0.75f, 0.65f, 1, 1}),
                         {kHeadPixels, kHeadPixels}, {}});
  data->bones.push_back({"eyeL", "body", {eyeL}, Disc("man/eye", kEyePixels, Color{}), {kEyePixels, kEyePixels}, {}});
  data->bones.push_back({"eyeR", "body", {eyeR}, Disc("man/eye", kEyePixels, Color{}), {kEyePixels, kEyePixels}, {}});
  auto& a = data->animations;
  a["daiji2"] = Clip(1.2f, {{"body", {Key(0, {}), Key(0.6f, {0, 8}), Key(1.2f, {})}}});
  a["daiji3"] = Clip(1.6f, {{"head", {Key(0, head), Key(0.4f, head, 8), Key(1.2f, head, -8), Key(1.6f, head)}}});
  a["daiji4"] = Clip(2.0f, {{"body", {Key(0, {}), Key(1.0f, {}, 0, {1.08f, 1.08f}), Key(2.0f, {})}},
                            {"eyeL", {Key(0, eyeL), Key(0.9f, eyeL), Key(1.0f, eyeL, 0, {1, 0.1f}), Key(1.1f, eyeL)}},
                            {"eyeR", {Key(0, eyeR), Key(0.9f, eyeR), Key(1.0f, eyeR, 0, {1, 0.1f}), Key(1.1f, eyeR)}}});
  a["kun"] = Clip(1.5f, {{"head", {Key(0, head), Key(0.5f, head, -15), Key(1.5f, head)}},
                         {"eyeL", {Key(0, eyeL), Key(0.3f, eyeL, 0, {1, 0.2f}), Key(1.5f, eyeL)}},
                         {"eyeR", {Key(0, eyeR), Key(0.3f, eyeR, 0, {1, 0.2f}), Key(1.5f, eyeR)}}});
  a["xinfen1"] = Clip(0.8f, {{"body", {Key(0, {}), Key(0.3f, {0, 40}, 10), Key(0.55f, {0, 40}, -10), Key(0.8f, {})}}});
  a["jusang"] = Clip(1.2f, {{"head", {Key(0, head), Key(0.4f, head - Vec2{0, 12}), Key(1.2f, head)}},
                            {"eyeL", {Key(0, eyeL), Key(0.4f, eyeL, 0, {1, 1}, 0.4f), Key(1.2f, eyeL)}},
                            {"eyeR", {Key(0, eyeR), Key(0.4f, eyeR, 0, {1, 1}, 0.4f), Key(1.2f, eyeR)}}});
  a["newbest"] = Clip(1.0f, {{"body", {Key(0, {}), Key(0.4f, {}, 0, {1.2f, 1.2f}), Key(1.0f, {})}}});
  return data;
}

std::shared_ptr<SkeletonData> BoardFrameFlash() {
  auto data = std::make_shared<SkeletonData>();
  data->name = "boardFrame";
  const Vec2 size{8.0f * ProceduralArt::CellPixels + 28, 10.0f * ProceduralArt::CellPixels + 28};
  data->bones.push_back({"frame", "", {{}, 0, {1, 1}, 0}, Assets::Get<Sprite>("Art/BoardFrame"), size, {}});
  data->animations["newAnimation"] =
      Clip(1.0f, {{"frame", {Key(0, {}, 0, {1, 1}, 0), Key(0.3f, {}, 0, {1.02f, 1.02f}, 1), Key(1.0f, {}, 0, {1, 1}, 0)}}});
  return data;
}

}  // namespace

void ProceduralArt::RegisterSkeletons() {
  Assets::Register<SkeletonData>("man_sket", std::function<std::shared_ptr<SkeletonData>()>(Mascot));
  Assets::Register<Sprite>("man_mat", std::function<std::shared_ptr<Sprite>()>([] {
                             return Disc("man_mat", kBodyPixels, kMascot);
                           }));
  Assets::Register<Node>("man", std::function<std::shared_ptr<Node>()>([] {
                           auto man = Node::Create("man");
                           man->size = {kMascotSize, kMascotSize};
                           man->AddComponent<SkeletonAnimation>(Assets::Get<SkeletonData>("man_sket"));
                           return man;
                         }));
  Assets::Register<SkeletonData>("Skeleton/BoardFrame",
                                 std::function<std::shared_ptr<SkeletonData>()>(BoardFrameFlash));
}

}  // namespace gemglide
