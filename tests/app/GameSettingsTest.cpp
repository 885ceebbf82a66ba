// The game's settings file and the environment over it.
#include "app/GameSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace gemglide {
namespace {

// Each test starts and ends with the advert variables unset, because the environment belongs to
// the whole process: a value from the caller's shell or an earlier test would override what the
// JSON text says.
class GameSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Unset(); }
  void TearDown() override { Unset(); }
  // A test that sets another variable needs it in this list, or the value stays for the tests that
  // run after it. Unsetting a variable that isn't set does no harm.
  static void Unset() {
    for (const char* v : {"GEMGLIDE_ADS", "GEMGLIDE_AD_CARD_SECONDS", "GEMGLIDE_AD_CLOSE_SECONDS",
                          "GEMGLIDE_AD_CAP_SECONDS", "GEMGLIDE_AD_APP_KEY"}) {
      unsetenv(v);
    }
  }
};

TEST_F(GameSettingsTest, TheFileSetsTheAdvertsAndTunablesAndTheEnvironmentWins) {
  std::string error;
  // Parse takes the text directly, so no file is needed; the name passed with it is what error
  // messages quote.
  auto s = GameSettings::Parse(R"({"ads": "plan:/tmp/p.txt", "ad_card_seconds": 7.5, "ad_cap_seconds": 0,
                                   "tunables": {"B421Switch": true, "SecondChanceScore": 100, "ScoreToStar": "0,1,2",
                                                "ClearTipTimeMax": 3.5}})",
                               "settings.json", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->ads.mode, AdSettings::Mode::Plan);
  EXPECT_EQ(s->ads.planFile, "/tmp/p.txt");
  EXPECT_FLOAT_EQ(s->ads.cardSeconds, 7.5f);
  EXPECT_FLOAT_EQ(s->ads.closeDelaySeconds, 2.0f);  // the default
  // Zero is a valid length, not a missing value: the range starts at 0, and -1 is refused in the
  // next test.
  EXPECT_FLOAT_EQ(s->ads.capSeconds, 0.0f);
  // The vectors are compared in order, so this also fixes the order by name, not the order in the
  // file. Each value arrives as text: true becomes "true", 3.5 becomes "3.5", and a string loses
  // its quotes.
  EXPECT_EQ(s->tunables, (std::vector<std::pair<std::string, std::string>>{
                             {"B421Switch", "true"}, {"ClearTipTimeMax", "3.5"}, {"ScoreToStar", "0,1,2"},
                             {"SecondChanceScore", "100"}}));
  setenv("GEMGLIDE_ADS", "off", 1);
  setenv("GEMGLIDE_AD_CARD_SECONDS", "1", 1);
  // File and environment disagree on both settings here, house against off and 7.5 against 1, so
  // the checks below can tell which one was used.
  s = GameSettings::Parse(R"({"ads": "house", "ad_card_seconds": 7.5})", "settings.json", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->ads.mode, AdSettings::Mode::Off);
  EXPECT_FLOAT_EQ(s->ads.cardSeconds, 1.0f);
}

TEST_F(GameSettingsTest, ABadSettingNamesTheFileAndTheMemberOrTheVariable) {
  struct Case {
    const char* text;
    const char* variable;  // set to "x" when given
    // Looked for anywhere in the message, so a row may give only the part that matters to it.
    const char* says;
  };
  const Case cases[] = {
      {"[1, 2]", nullptr, "settings.json is not a JSON object"},
      {R"({"ads": "sometimes"})", nullptr, "settings.json: \"ads\" must be house, off or plan:FILE, not \"sometimes\""},
      {R"({"ads": "plan:"})", nullptr, "must be house, off or plan:FILE"},
      {R"({"ad_close_seconds": -1})", nullptr, "settings.json: \"ad_close_seconds\" must be a number of seconds from 0"},
      {R"({"ad_cap_seconds": "soon"})", nullptr, "\"ad_cap_seconds\" must be a number of seconds"},
      {R"({"ad_app_key": "XYZ"})", nullptr, "\"ad_app_key\" must be 9 lowercase hexadecimal characters"},
      {R"({"tunables": {"B421Switch": "maybe"}})", nullptr,
       "settings.json: \"tunables\": tunable B421Switch is bool: expected true or false"},
      {R"({"tunables": {"NoSuchThing": 1}})", nullptr, "unknown tunable \"NoSuchThing\""},
      {R"({"tunables": {"B421Switch": [true]}})", nullptr, "B421Switch must be true, false, a number or a text"},
      {R"({"tunables": true})", nullptr, "\"tunables\" must be an object"},
      {"{}", "GEMGLIDE_AD_CAP_SECONDS", "GEMGLIDE_AD_CAP_SECONDS must be a number of seconds"},
      {"{}", "GEMGLIDE_ADS", "GEMGLIDE_ADS must be house, off or plan:FILE, not \"x\""},
  };
  for (const Case& c : cases) {
    // Without this, the "x" in GEMGLIDE_AD_CAP_SECONDS would still be set for the GEMGLIDE_ADS
    // row, which could then fail over the wrong variable.
    Unset();
    if (c.variable) setenv(c.variable, "x", 1);
    // Fresh for each row, so a message left by an earlier one can't satisfy the search.
    std::string error;
    EXPECT_FALSE(GameSettings::Parse(c.text, "settings.json", error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
  }
}

TEST_F(GameSettingsTest, TheFileIsReadFromTheDataFolderWhenThereIsOne) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::string dir = ::testing::TempDir() + "/settings-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::string error;
  // A folder without settings.json is no error: Load succeeds and the adverts are in House mode.
  auto none = GameSettings::Load(dir, error);
  ASSERT_TRUE(none) << error;
  EXPECT_EQ(none->ads.mode, AdSettings::Mode::House);
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  std::ofstream(dir + "/settings.json") << R"({"ads": "off"})";
  auto off = GameSettings::Load(dir, error);
  ASSERT_TRUE(off) << error;
  EXPECT_EQ(off->ads.mode, AdSettings::Mode::Off);
  // Opening the stream again empties the file first, so nothing of the valid settings remains.
  std::ofstream(dir + "/settings.json") << "{ not json";
  EXPECT_FALSE(GameSettings::Load(dir, error));
  // Load reports the full path, and broken JSON gets the same wording as valid JSON that isn't an
  // object, such as [1, 2] above.
  EXPECT_NE(error.find(dir + "/settings.json is not a JSON object"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gemglide
