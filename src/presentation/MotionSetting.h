// MotionSetting: the player's "reduce motion" switch. With it on, the
// decorative loops (the hint pointers, the danger frame's pulse, the sky,
// the mascot's idle) stand still; effects that show what a move did still
// play. Stored under "REDUCE_MOTION" as "on" / "off" (off when absent); the
// settings dialog calls SetReduceMotion, which stores, flushes and applies
// it at once.
#pragma once

namespace gemglide {

class MotionSetting {
 public:
  // Reads the stored switch and applies it (at start-up).
  static void InitData();
  static bool GetReduceMotion();
  static void SetReduceMotion(bool on);
};

}  // namespace gemglide
