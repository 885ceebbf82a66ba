// MoveScript: the commands of a scripted (headless) game, one per line:
//   POS DELTA     drag the block whose head cell is POS by DELTA columns
//   press NAME    press the button NAME of the open dialog
//   wait SECONDS  let game time pass (at most MaxWaitSeconds)
//   wait-ad       wait until the advert on screen can be closed with its reward
//   background    the app goes to the background (a minimised window)
//   foreground    the app comes back to the foreground (the window restored)
// Blank lines (whitespace only) and lines starting with '#' are ignored. A
// line that is none of these is an error naming the line, and so is a line
// longer than MaxLineLength or a script past MaxScriptBytes: a script is
// read from any stream (a pipe, a device), so nothing it holds can make the
// reader grow without bound.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace gemglide {

struct MoveCommand {
  enum class Kind { Drag, Press, Wait, WaitAd, Background, Foreground };
  Kind kind = Kind::Drag;
  int line = 0;  // 1-based line number in the script
  int pos = 0;
  int delta = 0;
  std::string name;
  double seconds = 0.0;
  std::string text;  // the line as written, for messages
};

struct MoveScript {
  static constexpr std::size_t MaxLineLength = 1024;
  static constexpr std::size_t MaxScriptBytes = 16 * 1024 * 1024;
  // An hour of game time: longer waits are typing slips, and a headless run
  // must end.
  static constexpr double MaxWaitSeconds = 3600.0;

  std::vector<MoveCommand> commands;
  std::string error;  // empty when the whole script parsed

  static MoveScript Parse(std::istream& in, const std::string& source);

 private:
  static MoveScript ParseLines(std::istream& in, const std::string& source);
};

}  // namespace gemglide
