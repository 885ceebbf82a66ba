// Skeleton: our skeletal-animation player for the mascot, the board frame and
// the banner effects.
//
// A skeleton is a tree of bones, each a child node (so effects can find a
// bone by name and hang things on it) that may show a sprite. An animation
// is a set of key-framed bone poses with a duration. SkeletonAnimation plays
// named animations on tracks the way the effects expect: set one now (once
// or looping), queue the next, and hear about every completed loop. Art is
// procedural, so skeleton data is built in code and shared by every copy.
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
  // Plays on unscaled time when set.
  bool unscaledTime = false;
  // A paused skeleton holds its pose; its tracks go on from there when it
  // is resumed.
  bool paused = false;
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
  void Begin(Track& track, TrackEntry entry);

  std::map<int, Track> _tracks;
  bool _built = false;
};

}  // namespace gemglide
