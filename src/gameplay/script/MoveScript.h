// MoveScript: the commands of a scripted (headless) game, one per line:
//   POS DELTA     drag the block whose head cell is POS by DELTA columns
//   press NAME    press the button NAME of the open dialog
//   wait SECONDS  let game time pass
//   wait-ad       wait until the advert on screen can be closed with its reward
// Blank lines and lines starting with '#' are ignored. A line that is none
// of these is an error naming the line.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace gemglide {

struct MoveCommand {
  enum class Kind { Drag, Press, Wait, WaitAd };
  Kind kind = Kind::Drag;
  int line = 0;  // 1-based line number in the script
  int pos = 0;
  int delta = 0;
  std::string name;
  float seconds = 0.0f;
  std::string text;  // the line as written, for messages
};

struct MoveScript {
  std::vector<MoveCommand> commands;
  std::string error;  // empty when the whole script parsed

  static MoveScript Parse(std::istream& in, const std::string& source);
};

}  // namespace gemglide
