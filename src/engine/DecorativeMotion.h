// DecorativeMotion: the one switch for the play screen's endless decorative
// loops — the moon, the shooting stars, the top bar's light sweep and the
// mascot's idle cycle.
//
// Each of those loops runs on its own clock and advances it only by
// Step(deltaTime), so pausing holds every loop where it stands and resuming
// carries on from there without a jump. DecorativeLoops decides when motion
// rests (a minute without input, the "reduce motion" setting) and calls
// SetPaused; a loop that steps while motion plays asks the window for its
// next frame, so the window only rests once they are paused. Effects that answer the player (clears, banners) are not
// decorative and keep their own timing. Skeletons that loop for looks only
// (the mascot, the markers' shimmer, the game-over board's decorations)
// are marked decorative and rest too.
#pragma once

namespace gemglide {

class DecorativeMotion {
 public:
  static bool IsPaused() { return _paused; }
  static void SetPaused(bool paused) { _paused = paused; }
  // The seconds a decorative loop advances this frame.
  static float Step(float deltaTime);
  static void ResetState() { _paused = false; }

 private:
  static inline bool _paused = false;
};

}  // namespace gemglide
