// DecorativeLoops: the endless decorative animations (the hint pointers, the
// danger frame's pulse, the sky and the mascot's idle) that rest when nobody
// plays.
//
// A loop that never ends would keep the window drawing at full rate for as
// long as the game stays open. Registered loops pause once there has been no
// input for IdleSeconds and go on from where they stood with the next input,
// so nothing jumps; with "reduce motion" on they do not play at all. A loop
// is registered as a tween (paused in place) or as any pause switch tied to
// an owner, and is forgotten when its tween or owner goes; loops that step
// on their own clock (the sky, the light sweep) and decorative skeletons
// need no registration: they follow DecorativeMotion, which Update sets
// from the same decision. The frame loop
// notes input and calls Update once per frame; scripted input notes itself.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace gemglide {

class Tween;

class DecorativeLoops {
 public:
  // Seconds without input after which the loops rest.
  static constexpr double IdleSeconds = 60.0;
  using PauseSwitch = std::function<void(bool paused)>;

  static void Register(const std::shared_ptr<Tween>& loop);
  static void Register(std::weak_ptr<const void> owner, PauseSwitch setPaused);

  // A touch, click or mouse move: the loops play again.
  static void NoteInput();
  // Pauses or resumes the loops as the time since the last input and the
  // setting say.
  static void Update();

  static void SetReduceMotion(bool on);
  static bool ReduceMotion();
  // True while the loops are paused (idle, or reduce motion).
  static bool Paused();
  // Loops still registered (their tween or owner alive).
  static std::size_t Count();

  static void ResetState();
};

}  // namespace gemglide
