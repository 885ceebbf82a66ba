/*
 * Small helpers that add a named child or a component to a node and return it for further setup.
 * The node tree owns what they create; callers get references.
 */
#include "presentation/effects/PrefabParts.h"

#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Skeleton.h"

namespace gemglide::prefab {

Image& AddImage(Node& node, std::shared_ptr<Sprite> sprite, Color color) {
  Image& image = node.AddComponent<Image>(std::move(sprite), color);
  // Effect pictures must not catch touches meant for the board.
  image.raycastTarget = false;
  return image;
}

Node& ImageChild(Node& parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vec2 size, Color color) {
  Node& child = parent.AddChild(name);
  child.size = size;
  AddImage(child, std::move(sprite), color);
  return child;
}

Label& LabelChild(Node& parent, const std::string& name, const std::string& text, int fontSize, Color color, Vec2 size) {
  Node& child = parent.AddChild(name);
  child.size = size;
  return child.AddComponent<Label>(text, fontSize, color);
}

ParticleBurst& Burst(Node& parent, const std::string& name, const ParticleSettings& settings) {
  Node& layer = parent.AddChild(name);
  // The sprite starts null and is set through the returned burst or a copy's component.
  return layer.AddComponent<ParticleBurst>(nullptr, settings);
}

void AddFade(Node& node, float alpha) {
  auto& group = node.AddComponent<CanvasGroup>();
  group.alpha = alpha;
  group.blocksRaycasts = false;
}

void UseSkeleton(Node& node, std::shared_ptr<const SkeletonData> data) {
  auto* anim = node.GetComponent<SkeletonAnimation>();
  if (!anim) anim = &node.AddComponent<SkeletonAnimation>();
  // Setting the same data again leaves the built skeleton untouched.
  if (anim->data == data) return;
  // Unbuild runs while the old data is still in place, and Build only after the swap.
  anim->Unbuild();
  anim->data = std::move(data);
  anim->Build();
}

}  // namespace gemglide::prefab
