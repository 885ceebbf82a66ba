/*
 * Assembles skeleton data in code: the key and clip helpers fill plain structs, and Builder adds
 * bones and clips to one shared SkeletonData, returning itself so that calls chain.
 */
#include "engine/SkeletonBuild.h"

namespace gemglide::skel {

BoneKey Key(float t, Vec2 position, float scale, float alpha, float rotation) {
  return {t, BonePose{position, rotation, Vec2{scale, scale}, alpha}};
}

BoneKey KeyXY(float t, Vec2 position, Vec2 scale, float alpha, float rotation) {
  return {t, BonePose{position, rotation, scale, alpha}};
}

SkeletonClip Clip(float duration, std::map<std::string, std::vector<BoneKey>> keys) {
  SkeletonClip clip;
  clip.duration = duration;
  clip.keys = std::move(keys);
  return clip;
}

Builder::Builder(std::string name) : _data(std::make_shared<SkeletonData>()) { _data->name = std::move(name); }

// Bones are kept in call order, so a parent must be added before its children for
// SkeletonAnimation::Build to find it.
Builder& Builder::Bone(const std::string& name, std::shared_ptr<Sprite> sprite, Vec2 size, Vec2 position, float alpha,
                       const std::string& parent, Color color) {
  BoneSetup bone;
  bone.name = name;
  bone.parent = parent;
  bone.pose.position = position;
  bone.pose.alpha = alpha;
  bone.sprite = std::move(sprite);
  bone.size = size;
  bone.color = color;
  _data->bones.push_back(std::move(bone));
  return *this;
}

// Adding a name a second time replaces the earlier clip.
Builder& Builder::Anim(const std::string& name, SkeletonClip clip) {
  _data->animations[name] = std::move(clip);
  return *this;
}

}  // namespace gemglide::skel
