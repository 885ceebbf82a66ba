// FrameAnimator: plays named sequences of sprites on the node's image — the
// effects that are flip-books rather than skeletons (count-down digits,
// sparkles, the level-up caption).
//
// Each state is a list of frames at a frame rate, played once or looping; the
// current state's name can be asked for, as effects do to see whether an
// animation is still running.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace gemglide {

class Sprite;

struct FrameClip {
  std::vector<std::shared_ptr<Sprite>> frames;
  float framesPerSecond = 12.0f;
  bool loop = false;
};

class FrameAnimator : public ComponentOf<FrameAnimator> {
 public:
  std::map<std::string, FrameClip> clips;
  // The state a finished one-shot clip goes to ("" = stay on its last frame).
  std::string idleState;
  // A paused animator holds its frame and goes on from there when resumed.
  bool paused = false;
  std::function<void(const std::string& state)> onComplete;

  // Starts the named state from its first frame; an unknown name stops.
  void Play(const std::string& state);
  const std::string& CurrentState() const { return _state; }
  bool IsPlaying() const { return _playing; }

  void Animate(float deltaTime, float unscaledDeltaTime) override;

 private:
  void ShowFrame(std::size_t index);

  std::string _state;
  double _time = 0.0;  // a looping clip keeps counting: a float would stop after days
  bool _playing = false;
};

}  // namespace gemglide
