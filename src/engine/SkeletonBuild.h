// SkeletonBuild: a short way to write the skeletons of the procedural art —
// bones with their pictures, and key-framed clips — in the few lines an
// effect needs.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Skeleton.h"

namespace gemglide::skel {

// A key of a bone's pose at time t: position, uniform scale, opacity and
// rotation (degrees).
BoneKey Key(float t, Vec2 position, float scale = 1.0f, float alpha = 1.0f, float rotation = 0.0f);
// The same with a scale per axis.
BoneKey KeyXY(float t, Vec2 position, Vec2 scale, float alpha = 1.0f, float rotation = 0.0f);
SkeletonClip Clip(float duration, std::map<std::string, std::vector<BoneKey>> keys);

class Builder {
 public:
  explicit Builder(std::string name);
  // A bone under `parent` ("" = the skeleton's node), showing sprite over
  // size (no sprite and no size: a bare bone), at its setup pose.
  Builder& Bone(const std::string& name, std::shared_ptr<Sprite> sprite, Vec2 size, Vec2 position = {},
                float alpha = 1.0f, const std::string& parent = "", Color color = {});
  Builder& Anim(const std::string& name, SkeletonClip clip);
  std::shared_ptr<SkeletonData> Build() { return _data; }

 private:
  std::shared_ptr<SkeletonData> _data;
};

}  // namespace gemglide::skel
