// Where the program keeps the player's data: --data-dir, then
// GEMGLIDE_DATA_DIR, then the platform's per-user folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <unistd.h>

#include "app/GameApp.h"
#include "app/Options.h"

namespace gemglide {
namespace {

TEST(DataDirOptionTest, OptionThenEnvironmentThenThePlatformFolder) {
  struct Case {
    const char* option;  // nullptr: not given
    const char* env;     // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/portable/data", "/env/data", "/opt/portable/data"},
      {nullptr, "/env/data", "/env/data"},
      {nullptr, "", ""},  // "" is chosen when the platform runs
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    if (c.env) {
      setenv("GEMGLIDE_DATA_DIR", c.env, 1);
    } else {
      unsetenv("GEMGLIDE_DATA_DIR");
    }
    std::vector<const char*> argv = {"gemglide"};
    if (c.option) {
      argv.push_back("--data-dir");
      argv.push_back(c.option);
    }
    const ParsedOptions parsed = ParseOptions(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->dataDir, c.expected);
  }
  unsetenv("GEMGLIDE_DATA_DIR");
}

TEST(DataDirOptionTest, ThePlatformFolderFollowsXdgDataHome) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("gemglide-xdg-" + std::to_string(::getpid()));
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  const std::filesystem::path resolved = ResolveDataDir("");
  unsetenv("XDG_DATA_HOME");
  // The folder is made at once, so both names lead to the same place.
  EXPECT_TRUE(std::filesystem::equivalent(resolved, home / "gemglide")) << resolved;
  EXPECT_EQ(ResolveDataDir("/given/folder"), "/given/folder");
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace gemglide
