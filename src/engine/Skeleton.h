// Skeleton: our skeletal-animation player for the mascot, the board frame and
// the banner effects.
//
// A skeleton is a tree of bones, each a child node (so effects can find a
// bone by name and hang things on it) that may show a sprite. An animation
// is a set of key-framed bone poses with a duration. SkeletonAnimation plays
// named animations on tracks the way the effects expect: set one now (once
// or looping), queue the next, and hear about every completed loop. Art is
// procedural, so skeleton data is built in code and shared by every copy.
// A clip may also key other nodes under the skeleton by name: a pose's
// opacity goes to the node's image, or to its opacity group when it has none.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace gemglide {

class Sprite;

struct BonePose {
  Vec2 position;
  float rotation = 0.0f;
  Vec2 scale{1.0f, 1.0f};
  float alpha = 1.0f;
};

struct BoneKey {
  float time = 0.0f;
  BonePose pose;
};

struct BoneSetup {
  std::string name;
  std::string parent;  // "" = the skeleton's own node
  BonePose pose;
  std::shared_ptr<Sprite> sprite;  // may be empty (a bare bone)
  Vec2 size;
  Color color;
  // A bone that shows a region of the skeleton's texture (its atlas)
  // instead of a sprite of its own.
  bool textured = false;
  Vec2 uvMin{0.0f, 0.0f}, uvMax{1.0f, 1.0f};
};

struct SkeletonClip {
  float duration = 0.0f;
  std::map<std::string, std::vector<BoneKey>> keys;  // by bone, in time order
};

struct SkeletonData {
  std::string name;
  std::vector<BoneSetup> bones;  // parents before children
  std::map<std::string, SkeletonClip> animations;
};

// The material of a textured skeleton: the atlas its bones show regions of,
// described by its size and a painting. The painting only draws into the
// sprite it is given, so it may run on any thread.
struct SkeletonMaterial {
  std::string name;
  int width = 0, height = 0;
  std::function<void(Sprite& atlas)> paint;
};

// One animation playing (or queued) on a track.
struct TrackEntry {
  std::string animation;
  bool loop = false;
  float delay = 0.0f;  // queued entries: seconds after the previous one ends
  float time = 0.0f;   // seconds into the animation
  int track = 0;
};

class SkeletonAnimation : public ComponentOf<SkeletonAnimation> {
 public:
  SkeletonAnimation() = default;
  explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> d) : data(std::move(d)) {}

  std::shared_ptr<const SkeletonData> data;
  // The atlas of the textured bones; they show nothing until it is set
  // (before the bones are built).
  std::shared_ptr<Sprite> texture;
  // Plays on unscaled time when set.
  bool unscaledTime = false;
  // A paused skeleton holds its pose; its tracks go on from there when it
  // is resumed.
  bool paused = false;
  // Multiplies the time the animations advance by (0 holds them where they are).
  float timeScale = 1.0f;
  // A loop for looks only: it holds while decorative motion rests
  // (DecorativeMotion).
  bool decorative = false;
  // Called when an animation finishes a loop (every loop of a looping one),
  // with the entry that completed.
  std::function<void(const TrackEntry&)> onComplete;

  // Starts the animation now on the track, dropping what was queued there.
  // An unknown name is logged once and leaves the track empty.
  void SetAnimation(int track, const std::string& name, bool loop);
  // Plays the animation after the track's current one (and its queue) ends.
  void AddAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
  void ClearTrack(int track);
  // The animation playing on the track, or "" when none.
  std::string CurrentAnimation(int track = 0) const;
  bool HasAnimation(const std::string& name) const;

  // Makes the bone nodes (done on its own at the first update).
  void Build();
  bool IsBuilt() const { return _built; }
  // Takes the bone nodes away again, so that Build makes fresh ones.
  void Unbuild();
  // True while the track's animation is still running (a finished one-shot
  // that holds its last pose is not).
  bool IsPlaying(int track = 0) const;

  void Start() override { Build(); }
  void Animate(float deltaTime, float unscaledDeltaTime) override;

 private:
  struct Track {
    std::optional<TrackEntry> current;
    std::deque<TrackEntry> queue;
    bool held = false;  // a finished one-shot holding its last pose
    unsigned generation = 0;  // changes whenever the current entry is replaced
  };
  void ApplyPose(const TrackEntry& entry);
  // The node the clip's index-th keyed name stands for, found once and
  // kept while it lasts.
  Node* KeyedNode(const SkeletonClip& clip, std::size_t index, const std::string& name);
  void Begin(Track& track, TrackEntry entry);

  std::map<int, Track> _tracks;
  bool _built = false;
  // A copy starts with an empty cache (its nodes are its own).
  struct KeyedCache {
    // A node and the means to see that it still lives.
    struct Slot {
      Node* node = nullptr;
      std::weak_ptr<Node> alive;
    };
    std::map<const SkeletonClip*, std::vector<Slot>> nodes;
    // The clip looked up last (a skeleton mostly plays one clip at a time).
    const SkeletonClip* lastClip = nullptr;
    std::vector<Slot>* last = nullptr;
    KeyedCache() = default;
    KeyedCache(const KeyedCache&) {}
    KeyedCache& operator=(const KeyedCache&) {
      Clear();
      return *this;
    }
    void Clear() {
      nodes.clear();
      lastClip = nullptr;
      last = nullptr;
    }
  };
  KeyedCache _keyed;
};

}  // namespace gemglide
