// Where the program keeps the player's data: --data-dir, then
// GEMGLIDE_DATA_DIR, then the XDG data folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Options.h"

namespace gemglide {
namespace {

TEST(DataDirOptionTest, OptionThenEnvironmentThenXdgFolder) {
  struct Case {
    const char* option;  // nullptr: not given
    const char* env;     // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/portable/data", "/env/data", "/opt/portable/data"},
      {nullptr, "/env/data", "/env/data"},
      {nullptr, "", "/xdg/gemglide"},
      {nullptr, nullptr, "/xdg/gemglide"},
  };
  setenv("XDG_DATA_HOME", "/xdg", 1);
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
}

}  // namespace
}  // namespace gemglide
