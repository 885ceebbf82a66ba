// The program's command-line options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gemglide {

struct Options {
  std::string assetsDir;              // where the data assets are
  std::optional<std::uint64_t> seed;  // fixes every random draw of the game
  std::string dataDir;                // "" = the platform's per-user folder
  std::string sceneVersion = "3";     // presentation variant: "", "1", "2" or "3"
  bool headless = false;              // no window, no audio device, virtual clock
  std::int64_t frames = 0;            // stop after this many frames (0 = run until quit)
  std::string screenshot;             // write the last frame to this PNG file
  std::string font;                   // TrueType file for text ("" = DejaVu Sans)
  // Scripted play (headless or in the window).
  std::string moves;                  // commands file, "-" for standard input
  bool autoplay = false;              // keep playing when the commands are used up
  int games = 1;                      // games in all with --autoplay
  bool untilIdle = false;             // stop when the commands are used up and the game waits
  std::string trace;                  // JSON-lines trace of everything the game does
  bool verbose = false;               // the game's log on the console too, not only in its file
  // "NAME=VALUE" for tunables of the game, in the order given (each checked).
  std::vector<std::string> tunables;
  // The game mode to start in ("normal", "practice" or "daily"; "" for the
  // one played last), and the date of the daily board ("YYYY-MM-DD", UTC;
  // "" for today), which also starts the daily board.
  std::string mode;
  std::string daily;
  // Maintainer: the upgrade window to show once the game is on screen
  // ("popup" as the game would choose, "must" or "recommend"; "" none).
  std::string showUpgrade;
};

// Outcome of parsing: either options to run with, or an exit status and the
// text to print (help, version, or what was wrong).
struct ParsedOptions {
  std::optional<Options> options;
  int exitCode = 0;
  std::string message;
};

ParsedOptions ParseOptions(int argc, const char* const* argv);

// A seed in decimal, 0 to the largest 64-bit value; nullopt for anything
// else (a sign, a fraction, a value out of range).
std::optional<std::uint64_t> ParseSeed(const std::string& text);

}  // namespace gemglide
