// PrefabParts: the few building steps every effect template is made of —
// images that never take touches (effects lie over the blocks), labelled
// children, particle layers and skeletons that are swapped on a node.
#pragma once

#include <memory>
#include <string>

#include "engine/Math2D.h"

namespace gemglide {

class Image;
class Label;
class Node;
class ParticleBurst;
class Sprite;
struct ParticleSettings;
struct SkeletonData;

namespace prefab {

Image& AddImage(Node& node, std::shared_ptr<Sprite> sprite, Color color = {});
Node& ImageChild(Node& parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vec2 size, Color color = {});
Label& LabelChild(Node& parent, const std::string& name, const std::string& text, int fontSize, Color color, Vec2 size);
ParticleBurst& Burst(Node& parent, const std::string& name, const ParticleSettings& settings);
// An opacity group that lets touches through.
void AddFade(Node& node, float alpha = 1.0f);
// Gives the node's skeleton other data (bones made afresh); adds the
// skeleton when the node has none.
void UseSkeleton(Node& node, std::shared_ptr<const SkeletonData> data);

}  // namespace prefab

}  // namespace gemglide
