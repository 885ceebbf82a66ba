/*
 * Steps through a named clip by elapsed time and puts the current frame's sprite on the node's
 * Image. Play resets the clock, and Animate derives the frame from it.
 */
#include "engine/FrameAnimator.h"

#include <cmath>

#include "engine/FrameRequests.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace gemglide {

void FrameAnimator::Play(const std::string& state) {
  const auto it = clips.find(state);
  _time = 0.0;
  _playing = it != clips.end() && !it->second.frames.empty();
  _state = _playing ? state : "";
  if (_playing) ShowFrame(0);
}

void FrameAnimator::ShowFrame(std::size_t index) {
  const FrameClip& clip = clips.at(_state);
  if (auto* image = GetNode().GetComponent<Image>()) image->sprite = clip.frames[index];
}

void FrameAnimator::Animate(float deltaTime, float /*unscaledDeltaTime*/) {
  if (!_playing || paused) return;
  FrameRequests::Next();
  const FrameClip& clip = clips.at(_state);
  _time += deltaTime;
  const auto count = clip.frames.size();
  // At 12 frames per second, 0.5 s gives frame 6; a loop of 4 frames then shows frame 2.
  auto frame = static_cast<std::size_t>(std::floor(_time * clip.framesPerSecond));
  if (frame < count) {
    ShowFrame(frame);
    return;
  }
  if (clip.loop) {
    ShowFrame(frame % count);
    return;
  }
  ShowFrame(count - 1);
  _playing = false;
  // Copied because Play overwrites _state; the callback runs last, so a Play inside it overrides
  // the idle clip.
  const std::string finished = _state;
  if (!idleState.empty()) Play(idleState);
  if (onComplete) onComplete(finished);
}

}  // namespace gemglide
