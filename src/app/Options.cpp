#include "app/Options.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

#include "store/DataFolder.h"

namespace gemglide {

namespace {

constexpr int kUsageError = 2;

std::string DefaultAssetsDir() {
  if (const char* env = std::getenv("GEMGLIDE_ASSETS_DIR"); env && *env) return env;
  return GEMGLIDE_DEFAULT_ASSETS_DIR;
}

std::string DefaultDataDir() {
  if (const char* env = std::getenv("GEMGLIDE_DATA_DIR"); env && *env) return env;
  return DefaultDataFolder().string();
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  CLI::App app{"Gem Glide: slide a block, fill a row, clear it before the board tops out."};
  app.set_version_flag("--version", std::string("gemglide ") + GEMGLIDE_VERSION);

  Options options;
  options.assetsDir = DefaultAssetsDir();
  options.dataDir = DefaultDataDir();
  std::uint64_t seed = 0;
  app.add_option("--assets-dir", options.assetsDir, "folder that holds the game's data assets (also GEMGLIDE_ASSETS_DIR)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", options.dataDir,
                 "folder for the player's profile, created when missing (also GEMGLIDE_DATA_DIR)");
  auto* seedOption = app.add_option("--seed", seed, "seed for every random draw, for reproducible games");

  ParsedOptions result;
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
  if (*seedOption) options.seed = seed;
  result.options = options;
  return result;
}

}  // namespace gemglide
