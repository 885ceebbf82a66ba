// The command line as a player types it: every value of a 64-bit seed is
// taken exactly, a game mode and a daily date are checked, and anything else
// is refused rather than bent into range.
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace gemglide {
namespace {

TEST(OptionsTest, SeedTakesEvery64BitValueAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> seed;  // nullopt: refused with status 2
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},  // one past the largest
      {"99999999999999999999999", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<const char*> argv = {"gemglide", "--seed", c.text, "--frames", "1"};
    const ParsedOptions parsed = ParseOptions(static_cast<int>(argv.size()), argv.data());
    if (c.seed) {
      ASSERT_TRUE(parsed.options) << parsed.message;
      EXPECT_EQ(parsed.options->seed, c.seed);
    } else {
      EXPECT_FALSE(parsed.options);
      EXPECT_EQ(parsed.exitCode, 2);
      EXPECT_NE(parsed.message.find("--seed"), std::string::npos) << parsed.message;
    }
  }
}

TEST(OptionsTest, GameModesAndDailyDatesAreCheckedBeforeTheGameStarts) {
  struct Case {
    std::vector<const char*> args;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--mode", "practice"}, nullptr},
      {{"--daily", "2024-02-29"}, nullptr},
      {{"--daily", "2026-12-25", "--mode", "daily"}, nullptr},
      {{"--mode", "endless"}, "--mode"},
      {{"--daily", "2026-02-29"}, "not a calendar date"},
      {{"--daily", "25.12.2026"}, "not a calendar date"},
      {{"--daily", "2026-12-25", "--mode", "practice"}, "cannot go with --mode practice"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"gemglide", "--frames", "1"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[1]);
    const ParsedOptions parsed = ParseOptions(static_cast<int>(argv.size()), argv.data());
    if (!c.refusal) {
      EXPECT_TRUE(parsed.options) << parsed.message;
      continue;
    }
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 2);
    EXPECT_NE(parsed.message.find(c.refusal), std::string::npos) << parsed.message;
  }
}

}  // namespace
}  // namespace gemglide
