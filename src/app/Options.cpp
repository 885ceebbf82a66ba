/*
 * Turns the command line into either a filled Options or an exit status with text to print.
 * ParseOptions first puts the environment or built-in defaults into one Options, then binds each
 * option to a field of it, so that an option left out keeps its default. Checks on single values
 * run inside the parse; rules that join several options run after it, on the finished fields.
 * ParseSeed serves both the check of the seed and its final conversion.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include <CLI/CLI.hpp>

#include "data/Tunables.h"
#include "gameplay/modes/DailyBoard.h"

namespace gemglide {

namespace {

constexpr int kUsageError = 2;

// A variable that is set but empty counts as unset, so the built-in folder is used then too.
std::string DefaultAssetsDir() {
  if (const char* env = std::getenv("GEMGLIDE_ASSETS_DIR"); env && *env) return env;
  return GEMGLIDE_DEFAULT_ASSETS_DIR;
}

std::string DefaultDataDir() {
  if (const char* env = std::getenv("GEMGLIDE_DATA_DIR"); env && *env) return env;
  return "";  // the platform's per-user folder, chosen once SDL runs
}

}  // namespace

// The whole text must be one number. from_chars skips no spaces and takes no sign for an unsigned
// type, and it reports a value past 64 bits as an error. It does stop quietly at the first other
// character, so stop is compared with end: "42" gives 42, while "4.2" stops at the point and gives
// nullopt.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  CLI::App app{"Gem Glide: slide a block, fill a row, clear it before the board tops out."};
  app.set_version_flag("--version", std::string("gemglide ") + GEMGLIDE_VERSION);

  Options options;
  options.assetsDir = DefaultAssetsDir();
  std::string seedText;
  app.add_option("--assets-dir", options.assetsDir, "folder that holds the game's data assets (also GEMGLIDE_ASSETS_DIR)")
      ->check(CLI::ExistingDirectory);
  // Read as text: a bare unsigned conversion takes "-1" as a huge seed and
  // clamps one past the largest value to it.
  auto* seedOption = app.add_option("--seed", seedText, "seed for every random draw, for reproducible games (0 to " +
                                                            std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                                                            ")")
                         ->check([](const std::string& text) -> std::string {
                           // A check answers with an empty string to accept the value; any other
                           // text becomes the error message. The other lambdas here follow the
                           // same rule.
                           return ParseSeed(text) ? "" : "not a whole number from 0 to " +
                                                             std::to_string(std::numeric_limits<std::uint64_t>::max());
                         });
  options.dataDir = DefaultDataDir();
  app.add_option("--data-dir", options.dataDir,
                 "folder for the stored profile and logs (also GEMGLIDE_DATA_DIR; default: the per-user app folder)");
  // The empty string is an allowed value of its own, distinct from leaving the option out, which
  // gives "3".
  app.add_option("--scene-version", options.sceneVersion, "presentation variant: \"\", 1, 2 or 3")
      ->check(CLI::IsMember({"", "1", "2", "3"}))
      ->capture_default_str();
  app.add_flag("--headless", options.headless, "run without a window or sound, on a virtual clock");
  // Zero is refused here, so frames == 0 later on can only mean that the option was not given.
  app.add_option("--frames", options.frames, "stop after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--screenshot", options.screenshot, "write the last frame to this PNG file")
      ->check([](const std::string& path) -> std::string {
        // The length is tested first because size() - 4 would wrap round for a shorter path and
        // make substr throw. The comparison is case-sensitive: "shot.png" passes, "shot.PNG" does
        // not.
        if (path.size() < 4 || path.substr(path.size() - 4) != ".png") return "the screenshot must be a .png file";
        return "";
      });
  app.add_option("--moves", options.moves,
                 "play the commands of this file (\"-\": standard input): \"POS DELTA\" drags, \"press NAME\", "
                 "\"wait SECONDS\", \"wait-ad\", \"background\", \"foreground\"");
  app.add_flag("--autoplay", options.autoplay, "when the commands are used up, keep playing (hint moves, else random)");
  app.add_option("--games", options.games, "with --autoplay, games to play in all")->check(CLI::PositiveNumber);
  app.add_flag("--until-idle", options.untilIdle,
               "stop when the commands are used up and the game waits for input or shows the game-over board");
  app.add_option("--trace", options.trace, "write a JSON line for every observable output to this file");
  app.add_flag("--verbose", options.verbose,
               "show the game's log on standard error too (it always goes to gemglide.log in the data folder)");
  // A vector option would otherwise take all the plain arguments after it. With extra arguments
  // off, each --tunable takes one value, and repeating it appends to the list in order.
  app.add_option("--tunable", options.tunables,
                 "set a tunable of the game for this run, by its name: NAME=VALUE (repeatable; e.g. "
                 "B421Switch=true)")
      ->allow_extra_args(false)
      ->check([](const std::string& text) -> std::string {
        std::pair<std::string, std::string> assignment;
        if (!Tunables::SplitAssignment(text, assignment)) return "expected NAME=VALUE, not \"" + text + "\"";
        return Tunables::Check(assignment.first, assignment.second);
      });
  app.add_option("--mode", options.mode,
                 "start in this game mode: normal, practice (every move can be undone) or daily (today's board, the "
                 "same for everybody); default: the mode played last")
      ->check(CLI::IsMember({"normal", "practice", "daily"}));
  app.add_option("--daily", options.daily,
                 "play the daily board of this UTC date, YYYY-MM-DD (for replays and tests; implies --mode daily)")
      ->check([](const std::string& text) -> std::string {
        return DailyBoard::ParseDate(text) ? "" : "not a calendar date YYYY-MM-DD: \"" + text + "\"";
      });
  app.add_option("--show-upgrade", options.showUpgrade,
                 "maintainers: show an upgrade window once the game is on screen: popup (the one the game would "
                 "choose), must or recommend")
      ->check(CLI::IsMember({"popup", "must", "recommend"}));
  app.add_option("--font", options.font, "TrueType font file for text (also GEMGLIDE_FONT; default DejaVu Sans)")
      ->check(CLI::ExistingFile);

  ParsedOptions result;
  // Help and version arrive as exceptions derived from ParseError, so their handlers must stand
  // before the general one; otherwise --help would end with status 2. Both leave exitCode at 0 and
  // options empty.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.message = app.help();
    return result;
  } catch (const CLI::CallForVersion&) {
    result.message = app.version();
    return result;
  } catch (const CLI::ParseError& e) {
    result.exitCode = kUsageError;
    result.message = std::string("gemglide: ") + e.what() + "\nRun with --help for more information.";
    return result;
  }
  // The option converts to true only when it was given. Its text has passed the check by then, so
  // ParseSeed yields a value here, and without the option the seed stays nullopt.
  if (*seedOption) options.seed = ParseSeed(seedText);
  // "--daily 2024-02-29 --mode daily" is accepted, and so is --daily alone, which leaves mode
  // empty; only a different mode is a contradiction.
  if (!options.daily.empty() && !options.mode.empty() && options.mode != "daily") {
    result.exitCode = kUsageError;
    result.message = "gemglide: --daily plays the daily board; it cannot go with --mode " + options.mode +
                     "\nRun with --help for more information.";
    return result;
  }
  // --games is not counted, since it has a meaning only with --autoplay: "--headless --games 3" is
  // still refused.
  const bool scriptEnds = !options.moves.empty() || options.autoplay || options.untilIdle;
  if (options.headless && options.frames <= 0 && !scriptEnds) {
    // Nothing else could ever end a headless run.
    result.exitCode = kUsageError;
    result.message =
        "gemglide: --headless needs --frames N, --moves FILE, --autoplay or --until-idle\n"
        "Run with --help for more information.";
    return result;
  }
  // Options are handed over only here, so a caller can tell a run from an early exit by whether
  // they are present.
  result.options = options;
  return result;
}

}  // namespace gemglide
