/*
 * Makes a node for each bone of the shared skeleton data and moves the nodes along key-framed
 * clips. Animate advances the current entry of each track and hands it to ApplyPose, which
 * interpolates the keys and writes the result to nodes looked up through a per-clip cache. New
 * entries go through Begin, which poses the skeleton at once. A listener called in the middle of
 * Animate may change the tracks, and the generation number is how that loop notices.
 */
#include "engine/Skeleton.h"

#include <cmath>
#include <set>

#include "data/Log.h"
#include "data/ProcessState.h"
#include "engine/DecorativeMotion.h"
#include "engine/FrameRequests.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace gemglide {

namespace {

const std::string kTag = "Skeleton-------";

// The keys must be in time order. Times outside them take the pose of the nearer end, and no keys
// give the default pose. With rotation 0 at 0 s and 90 at 2 s, time 0.5 gives t = 0.25 and a
// rotation of 22.5.
BonePose Interpolate(const std::vector<BoneKey>& keys, float time) {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().pose;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time > keys[i].time) continue;
    const BoneKey& a = keys[i - 1];
    const BoneKey& b = keys[i];
    const float span = b.time - a.time;
    const float t = span <= 0.0f ? 1.0f : (time - a.time) / span;
    // Rotation is mixed as a plain number, so going from 350 to 10 turns back through 180 rather
    // than on through 360.
    return {Lerp(a.pose.position, b.pose.position, t), a.pose.rotation + (b.pose.rotation - a.pose.rotation) * t,
            Lerp(a.pose.scale, b.pose.scale, t), a.pose.alpha + (b.pose.alpha - a.pose.alpha) * t};
  }
  return keys.back().pose;
}

// Unknown animation names are reported once per skeleton and name.
void ReportUnknown(const std::string& skeleton, const std::string& animation) {
  static std::set<std::string> reported;
  if (reported.insert(skeleton + "/" + animation).second) {
    Log::Warning(kTag, "no animation", animation, "in skeleton", skeleton);
  }
}

}  // namespace

void SkeletonAnimation::Build() {
  // Without data _built stays false, so a call made after data is set still does the work.
  if (_built || !data) return;
  _built = true;
  Node& root = GetNode();
  for (const BoneSetup& bone : data->bones) {
    Node* parent = bone.parent.empty() ? &root : root.FindDeep(bone.parent);
    if (!parent) parent = &root;
    Node& node = parent->AddChild(bone.name);
    node.position = bone.pose.position;
    node.rotation = bone.pose.rotation;
    node.scale = bone.pose.scale;
    node.size = bone.size;
    if (bone.textured && !texture) continue;  // nothing to show yet
    if (bone.sprite || bone.size.x > 0.0f) {
      auto& image = node.AddComponent<Image>(bone.textured ? texture : bone.sprite, bone.color);
      image.color.a *= bone.pose.alpha;
      image.raycastTarget = false;
      if (bone.textured) {
        image.uvMin = bone.uvMin;
        image.uvMax = bone.uvMax;
      }
    }
  }
}

Node* SkeletonAnimation::KeyedNode(const SkeletonClip& clip, std::size_t index, const std::string& name) {
  if (_keyed.lastClip != &clip) {
    _keyed.last = &_keyed.nodes[&clip];
    _keyed.lastClip = &clip;
  }
  auto& slots = *_keyed.last;
  if (slots.size() != clip.keys.size()) slots.assign(clip.keys.size(), {});
  auto& slot = slots[index];
  // The weak pointer is tested before the raw one is followed, since the node may have been freed.
  // A name that was not found is searched for again at each pose, so a node added later is picked
  // up.
  if (slot.node && !slot.alive.expired() && !slot.node->IsDestroyed()) return slot.node;
  Node* found = GetNode().FindDeep(name);
  slot = {found, found ? found->weak_from_this() : std::weak_ptr<Node>{}};
  return found;
}

// The tracks are left alone, so their animations go on over the nodes of the next Build.
void SkeletonAnimation::Unbuild() {
  _keyed.Clear();
  if (!_built || !data) return;
  _built = false;
  for (const BoneSetup& bone : data->bones) {
    if (!bone.parent.empty()) continue;  // goes with its parent
    if (Node* node = GetNode().Find(bone.name)) node->Destroy();
  }
}

bool SkeletonAnimation::IsPlaying(int track) const {
  const auto it = _tracks.find(track);
  return it != _tracks.end() && it->second.current && !it->second.held;
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const {
  return data && data->animations.count(name) != 0;
}

void SkeletonAnimation::Begin(Track& track, TrackEntry entry) {
  track.current = std::move(entry);
  track.current->time = 0.0f;
  track.held = false;
  ++track.generation;
  ApplyPose(*track.current);
}

void SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  Build();
  Track& t = _tracks[track];
  t.queue.clear();
  if (!HasAnimation(name)) {
    ReportUnknown(data ? data->name : "(none)", name);
    t.current.reset();
    ++t.generation;
    return;
  }
  Begin(t, TrackEntry{name, loop, 0.0f, 0.0f, track});
}

// Unlike in SetAnimation, an unknown name leaves the track as it was. On an empty track the entry
// starts at once and its delay is not used.
void SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  Build();
  if (!HasAnimation(name)) {
    ReportUnknown(data ? data->name : "(none)", name);
    return;
  }
  Track& t = _tracks[track];
  TrackEntry entry{name, loop, delay, 0.0f, track};
  if (!t.current) {
    Begin(t, entry);
  } else {
    t.queue.push_back(entry);
  }
}

void SkeletonAnimation::ClearTrack(int track) {
  Track& t = _tracks[track];
  t.current.reset();
  t.queue.clear();
  ++t.generation;
}

// A finished one-shot that holds its pose is still reported here, though IsPlaying is false for
// it.
std::string SkeletonAnimation::CurrentAnimation(int track) const {
  const auto it = _tracks.find(track);
  return it != _tracks.end() && it->second.current ? it->second.current->animation : "";
}

void SkeletonAnimation::ApplyPose(const TrackEntry& entry) {
  if (!data) return;
  const auto clip = data->animations.find(entry.animation);
  if (clip == data->animations.end()) return;
  std::size_t index = 0;
  for (const auto& [boneName, keys] : clip->second.keys) {
    // The index advances for missing nodes too, so it stays equal to the name's place in the
    // clip's map, which is how the cache is addressed.
    Node* bone = KeyedNode(clip->second, index++, boneName);
    if (!bone) continue;
    const BonePose pose = Interpolate(keys, entry.time);
    bone->position = pose.position;
    bone->rotation = pose.rotation;
    bone->scale = pose.scale;
    if (auto* image = bone->GetComponent<Image>()) {
      image->color.a = pose.alpha;
    } else if (auto* group = bone->GetComponent<CanvasGroup>()) {
      group->alpha = pose.alpha;
    }
  }
}

void SkeletonAnimation::Animate(float deltaTime, float unscaledDeltaTime) {
  if (!data || paused) return;
  if (decorative && DecorativeMotion::IsPaused()) return;
  const float dt = (unscaledTime ? unscaledDeltaTime : deltaTime) * timeScale;
  for (auto& [index, track] : _tracks) {
    if (!track.current) continue;
    // Anything but a finished one-shot with nothing queued moves on.
    if (!track.held || !track.queue.empty()) FrameRequests::Next();
    TrackEntry& entry = *track.current;
    const auto clip = data->animations.find(entry.animation);
    const float duration = clip == data->animations.end() ? 0.0f : clip->second.duration;
    entry.time += dt;
    if (track.held) {
      // A finished one-shot waits out the next entry's delay.
      if (!track.queue.empty() && entry.time - duration >= track.queue.front().delay) {
        TrackEntry next = track.queue.front();
        track.queue.pop_front();
        Begin(track, next);
      }
      continue;
    }
    if (entry.time < duration) {
      ApplyPose(entry);
      continue;
    }
    // Copied before the time is wrapped or clamped, so the listener gets the time reached and may
    // replace the track's entry while it reads this one.
    const TrackEntry completed = entry;
    if (entry.loop) {
      entry.time = duration > 0.0f ? std::fmod(entry.time, duration) : 0.0f;
    } else {
      entry.time = duration;
    }
    ApplyPose(entry);
    const auto generation = track.generation;
    if (onComplete) onComplete(completed);
    // The listener may have started something else on this track.
    Track& after = _tracks[index];
    if (after.generation != generation || !after.current) continue;
    // A looping entry gives way at the end of this pass whatever the delay; a one-shot does so
    // only when the delay is zero or less, and is otherwise held while the delay runs.
    if (!after.queue.empty() && (after.current->loop || after.queue.front().delay <= 0.0f)) {
      TrackEntry next = after.queue.front();
      after.queue.pop_front();
      Begin(after, next);
    } else if (!after.current->loop) {
      after.held = true;
      after.current->time = duration;
    }
  }
}

// Decorative motion runs again whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered =
    ProcessState::Register("DecorativeMotion", [] { DecorativeMotion::ResetState(); });

}  // namespace gemglide
