// The program's command-line options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gemglide {

struct Options {
  std::string assetsDir;             // where the data assets are
  std::string dataDir;               // where the player's store lives (created when missing)
  std::optional<std::uint64_t> seed;  // fixes every random draw of the game
};

// Outcome of parsing: either options to run with, or an exit status and the
// text to print (help, version, or what was wrong).
struct ParsedOptions {
  std::optional<Options> options;
  int exitCode = 0;
  std::string message;
};

ParsedOptions ParseOptions(int argc, const char* const* argv);

}  // namespace gemglide
