// The sequence of values the crash-safety child writes, shared by the child
// and the test that checks what survived. Step i writes "K<i>" = i, "LAST" =
// i, a float, and a board-sized text that differs at every step, then
// flushes; so after a crash "LAST" names the newest step that reached the
// disk, and every other value must agree with it.
#pragma once

#include <string>

namespace gemglide::testing {

inline constexpr const char* kCrashLastKey = "LAST";
inline constexpr const char* kCrashBoardKey = "BOARD";
inline constexpr const char* kCrashTimeKey = "INNING";
inline constexpr std::size_t kCrashBoardBytes = 3000;

inline std::string CrashStepKey(int step) { return "K" + std::to_string(step); }
inline float CrashStepTime(int step) { return static_cast<float>(step) + 0.5f; }

inline std::string CrashBoard(int step) {
  std::string text;
  text.reserve(kCrashBoardBytes + 16);
  for (int n = 0; text.size() < kCrashBoardBytes; ++n) text += std::to_string(step * 131 + n) + ",";
  return text;
}

}  // namespace gemglide::testing
