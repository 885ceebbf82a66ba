/*
 * Builds a skeleton on a worker thread and attaches it on the main thread. InitializeAsync clears
 * the old build, then the worker copies and adjusts the skeleton data, gets the atlas and queues a
 * task that hands both to the node's SkeletonAnimation. Two guards drop a late hand-back: a shared
 * alive flag and a generation number. The atlas cache is shared by the graphics and locked, since
 * workers use it too.
 */
#include "presentation/milestones/SkeletonGraphicExt.h"

#include <map>
#include <mutex>

#include "data/ProcessState.h"
#include "engine/Node.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "tasks/MainThreadTask.h"

namespace gemglide {

namespace {

bool gWaitForWorker = false;

struct AtlasCache {
  // Weak entries let an atlas go once nothing holds it; the next request paints it again.
  std::mutex lock;
  std::map<std::string, std::weak_ptr<Sprite>> atlases;
};

AtlasCache& Atlases() {
  static AtlasCache cache;
  return cache;
}

// The skins a graphic can start with: a tint over every bone.
Color SkinTint(const std::string& skin) {
  static const std::map<std::string, Color> kSkins{{"night", Color{0.75f, 0.8f, 1.0f, 1.0f}},
                                                   {"gold", Color{1.0f, 0.92f, 0.6f, 1.0f}}};
  const auto it = kSkins.find(skin);
  return it == kSkins.end() ? Color{} : it->second;
}

// The skeleton as this graphic shows it: flipped as asked, in its skin.
std::shared_ptr<SkeletonData> Prepare(const SkeletonData& data, bool flipX, bool flipY, const std::string& skin) {
  // Work on a copy: the asset is shared and const, and other graphics may show it with other flips
  // or skins.
  auto built = std::make_shared<SkeletonData>(data);
  const Color tint = SkinTint(skin);
  for (BoneSetup& bone : built->bones) {
    // The tint multiplies: a white bone in "night" becomes 0.75, 0.8, 1.0. Alpha stays as the bone
    // had it.
    bone.color = {bone.color.r * tint.r, bone.color.g * tint.g, bone.color.b * tint.b, bone.color.a};
    if (!bone.parent.empty()) continue;  // children follow their root bone
    if (flipX) {
      // Scale and position change sign together, so the root mirrors about the skeleton's origin:
      // x 10 with scale 1 becomes x -10 with scale -1.
      bone.pose.scale.x = -bone.pose.scale.x;
      bone.pose.position.x = -bone.pose.position.x;
    }
    if (flipY) {
      bone.pose.scale.y = -bone.pose.scale.y;
      bone.pose.position.y = -bone.pose.position.y;
    }
  }
  return built;
}

}  // namespace

// The validity, generation, worker and alive flag start fresh, so a copy must run InitializeAsync
// itself, even when its source was already built.
SkeletonGraphicExt::SkeletonGraphicExt(const SkeletonGraphicExt& other)
    : ComponentOf<SkeletonGraphicExt>(other),
      skeletonDataAsset(other.skeletonDataAsset),
      material(other.material),
      initialFlipX(other.initialFlipX),
      initialFlipY(other.initialFlipY),
      initialSkinName(other.initialSkinName),
      decorative(other.decorative) {}

SkeletonGraphicExt::~SkeletonGraphicExt() {
  *_alive = false;
  Join();
}

void SkeletonGraphicExt::OnDestroy() {
  *_alive = false;
  Join();
}

void SkeletonGraphicExt::Join() {
  // A std::thread destroyed or assigned to while joinable ends the program, so this runs before
  // either; repeated calls do nothing.
  if (_worker.joinable()) _worker.join();
}

void SkeletonGraphicExt::SetWaitForWorker(bool wait) { gWaitForWorker = wait; }

std::shared_ptr<Sprite> SkeletonGraphicExt::AtlasFor(const SkeletonMaterial& material) {
  AtlasCache& cache = Atlases();
  // Held through the painting, so a second thread asking for the same name waits and gets the
  // finished atlas.
  std::lock_guard guard(cache.lock);
  auto& slot = cache.atlases[material.name];
  if (auto atlas = slot.lock()) return atlas;
  auto atlas = Sprite::Create(material.name, material.width, material.height);
  material.paint(*atlas);
  slot = atlas;
  return atlas;
}

SkeletonAnimation* SkeletonGraphicExt::Skeleton() const { return GetNode().GetComponent<SkeletonAnimation>(); }

void SkeletonGraphicExt::InitializeAsync(bool overwrite, std::function<void(bool ok)> done) {
  if (_valid && !overwrite) {
    if (done) done(true);
    return;
  }
  // Fresh bones: what was built before goes now.
  SkeletonAnimation* skeleton = Skeleton();
  if (!skeleton) skeleton = &GetNode().AddComponent<SkeletonAnimation>();
  skeleton->decorative = decorative;
  skeleton->Unbuild();
  skeleton->data = nullptr;
  _valid = false;
  // A hand-back still queued from an earlier call carries the old number and is dropped, and its
  // done never runs.
  const unsigned generation = ++_generation;
  Join();
  // The hand-back needs the queue set up on this (the main) thread.
  MainThreadTask::Initialize();
  std::weak_ptr<Node> weak = GetNode().weak_from_this();
  // The worker gets copies and shared pointers, never this, so later changes to the fields don't
  // reach a build under way.
  _worker = std::thread([data = skeletonDataAsset, material = material, flipX = initialFlipX, flipY = initialFlipY,
                         skin = initialSkinName, alive = _alive, weak, generation, done = std::move(done)]() mutable {
    std::shared_ptr<SkeletonData> built;
    std::shared_ptr<Sprite> atlas;
    const bool ok = data && !data->bones.empty() && material && material->paint && material->width > 0 && material->height > 0;
    if (ok) {
      built = Prepare(*data, flipX, flipY, skin);
      atlas = AtlasFor(*material);
    }
    MainThreadTask::AddTask(
        [alive, weak, generation, ok, built = std::move(built), atlas = std::move(atlas), done = std::move(done)] {
          if (!*alive) return;
          const auto node = weak.lock();
          auto* self = node && !node->IsDestroyed() ? node->GetComponent<SkeletonGraphicExt>() : nullptr;
          if (!self || self->_generation != generation) return;
          if (ok) {
            SkeletonAnimation* anim = self->Skeleton();
            anim->texture = atlas;
            anim->data = built;
            anim->Build();
          }
          // A failed build still reports through done and leaves the skeleton without data, as
          // cleared above.
          self->_valid = ok;
          if (done) done(ok);
        },
        false);
  });
  if (gWaitForWorker) Join();
}

// Graphics build as the window does, from freshly painted atlases, whenever
// the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("SkeletonGraphicExt", [] {
  gWaitForWorker = false;
  std::lock_guard guard(Atlases().lock);
  Atlases().atlases.clear();
});

}  // namespace gemglide
