// The game in a real window, as a desktop player meets it: the settings
// opened with Escape and with the top bar's button, the switches, restart,
// the privacy page and Quit in the default look; the slide-out menu and the
// rating prompt in look "2"; and a drag that wanders out of the window. The
// window is driven with xdotool; what the game did is read from its trace
// and its store. Every wait is bounded; every process is ended by its own id.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Process.h"
#include "ProgramFixture.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;
using nlohmann::json;

constexpr double kRunSeconds = 90.0;
constexpr double kToolSeconds = 30.0;
constexpr double kStepSeconds = 20.0;

// The 1080 x 1920 canvas fills the 540 x 960 window: half a pixel per unit,
// the origin in the middle, y up.
struct Pixel {
  int x, y;
};
Pixel At(double canvasX, double canvasY) {
  return {static_cast<int>(270 + canvasX * 0.5), static_cast<int>(480 - canvasY * 0.5)};
}
// Where the controls stand on the canvas.
const Pixel kSettingsButton = At(450, 880);
const Pixel kMusicSwitch = At(220, 270);
const Pixel kSoundSwitch = At(220, 140);
// Restart shares its row with the game modes, on its left.
const Pixel kRestart = At(-145, -171.2);
const Pixel kPrivacy = At(0, -333.2);
const Pixel kQuit = At(0, -495.4);
const Pixel kFourthStar = At(150, -20);
const Pixel kRate = At(210, -330);

class DesktopTest : public ProgramFixture {
 protected:
  // A profile whose guided game is over, written as another tool would.
  void WriteProfile(const std::string& extra = "") {
    const std::string sql =
        "PRAGMA user_version = 1;"
        "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL,"
        " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
        " value NOT NULL) WITHOUT ROWID;"
        "INSERT INTO preferences VALUES ('GUIDE', 'string', '{\"end\":true,\"step\":4}');" +
        extra;
    ASSERT_TRUE(Run({"sqlite3", dir + "/data/profile.sqlite", sql}));
  }
  bool Run(const std::vector<std::string>& argv) {
    Child tool = Spawn(argv, {{"DISPLAY", display}}, dir + "/tool.log");
    const bool ok = WaitExit(tool, kToolSeconds) == 0;
    if (!ok) ADD_FAILURE() << ReadFile(dir + "/tool.log");
    return ok;
  }
  std::string Stored(const std::string& key) {
    Child tool = Spawn({"sqlite3", dir + "/data/profile.sqlite", "SELECT value FROM preferences WHERE key = '" + key + "'"},
                       {}, dir + "/stored.log");
    if (WaitExit(tool, kToolSeconds) != 0) return "?";
    std::string value = ReadFile(dir + "/stored.log");
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // Ends the game if a test stops before it does (before the X server goes).
  struct Running {
    Child& game;
    ~Running() {
      if (game.pid > 0) Stop(game);
    }
  };
  Child StartGame(const std::string& look, std::map<std::string, std::string> extraEnv = {}) {
    auto env = WindowEnv(display);
    env["GEMGLIDE_LOAD_TIME"] = "0.2";
    for (const auto& [k, v] : extraEnv) env[k] = v;
    return Spawn({GEMGLIDE_PROGRAM, "--seed", "5", "--scene-version", look, "--trace", trace}, env, dir + "/game.log");
  }
  // xdotool on the game's window: clicks at window pixels, keys.
  bool Click(Pixel p) {
    return Run({"xdotool", "search", "--sync", "--name", "Gem Glide", "mousemove", "--window", "%1",
                std::to_string(p.x), std::to_string(p.y), "sleep", "0.2", "click", "1", "sleep", "0.3"});
  }
  bool Key(const char* key) {
    return Run({"xdotool", "search", "--sync", "--name", "Gem Glide", "windowfocus", "--sync", "%1", "key", key,
                "sleep", "0.3"});
  }
  // Waits until the trace has `count` lines that contain every one of texts.
  bool Traced(const std::vector<std::string>& texts, int count = 1) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kStepSeconds)) {
      std::ifstream in(trace);
      int found = 0;
      for (std::string line; std::getline(in, line);) {
        bool all = true;
        for (const std::string& t : texts) all = all && line.find(t) != std::string::npos;
        found += all;
      }
      if (found >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The mean colour of the window's spot at the privacy button's place, once
  // two pictures in a row agree on it (and it differs from `other`, when
  // given), or the last one seen after kStepSeconds. The pictures are kept in
  // the test's folder as NAME-N.png.
  std::string Settled(const std::string& name, const std::string& other = "") {
    const auto start = std::chrono::steady_clock::now();
    std::string last;
    for (int n = 0; std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kStepSeconds); ++n) {
      const std::string png = dir + "/" + name + "-" + std::to_string(n) + ".png";
      if (!Run({"import", "-window", "root", png}) ||
          !Run({"convert", png, "-crop", "60x40+110+180", "-resize", "1x1!", "-format",
                "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:" + dir + "/probe.txt"})) {
        return "?";
      }
      const std::string now = ReadFile(dir + "/probe.txt");
      if (now == last && (other.empty() || now != other)) return now;
      last = now;
    }
    return last;
  }
  static std::string Dialog(const char* name, const char* action) {
    return std::string("\"action\":\"") + action + "\",\"kind\":\"dialog\",\"name\":\"" + name + "\"";
  }
  void SetUp() override {
    ProgramFixture::SetUp();
    x.emplace(dir + "/xvfb.log");
    ASSERT_TRUE(x->Ok()) << ReadFile(dir + "/xvfb.log");
    display = x->display;
    trace = dir + "/trace.jsonl";
  }
  void TearDown() override {
    x.reset();
    ProgramFixture::TearDown();
  }

  std::optional<XServer> x;
  std::string display, trace;
};

TEST_F(DesktopTest, TheSettingsOpenWithEscapeAndTheButtonAndKeepTheirSwitches) {
  WriteProfile();
  // The browser is a recorder: it writes down the page it was asked to open.
  const std::string opened = dir + "/opened.txt";
  const std::string browser = dir + "/browser.sh";
  { std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n"; }
  chmod(browser.c_str(), 0755);
  Child game = StartGame("3", {{"GEMGLIDE_BROWSER", browser}, {"GEMGLIDE_PRIVACY_URL", "https://example.org/"}});
  Running running{game};
  ASSERT_GT(game.pid, 0);
  ASSERT_TRUE(WaitForText(trace, "\"kind\":\"turn\"", kRunSeconds)) << ReadFile(game.outPath);

  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(Traced({Dialog("SettingsDialog", "open")})) << "Escape opens the settings";
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(Traced({Dialog("SettingsDialog", "close")})) << "and closes them";
  ASSERT_TRUE(Click(kSettingsButton));
  EXPECT_TRUE(Traced({Dialog("SettingsDialog", "open")}, 2)) << "the top bar's button opens them";

  ASSERT_TRUE(Click(kMusicSwitch));
  ASSERT_TRUE(Click(kSoundSwitch));
  EXPECT_TRUE(Traced({"\"click_music\"", "\"status\":1"}));
  EXPECT_TRUE(Traced({"\"click_sound\"", "\"status\":1"}));
  EXPECT_TRUE(Traced({"\"setting_sound\""}));

  ASSERT_TRUE(Click(kPrivacy));
  EXPECT_TRUE(WaitForText(opened, "https://example.org/GemGlide/privacy_policy.html", kStepSeconds))
      << ReadFile(opened);

  ASSERT_TRUE(Click(kRestart));
  EXPECT_TRUE(Traced({"\"game_start\"", "\"gameStatus\":2"}));
  EXPECT_TRUE(Traced({Dialog("SettingsDialog", "close")}, 2));
  EXPECT_TRUE(Traced({"\"kind\":\"turn\"", "\"slides\":0"}, 2)) << "a new game after the restart";

  // Quit, from the settings: the game saves and ends.
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(Traced({Dialog("SettingsDialog", "open")}, 3));
  ASSERT_TRUE(Click(kQuit));
  EXPECT_EQ(WaitExit(game, kToolSeconds), 0) << ReadFile(game.outPath);
  EXPECT_EQ(Stored("MUSIC_ON_OFF"), "off");
  EXPECT_EQ(Stored("SOUND_ON_OFF"), "off");

  // Still off after a relaunch.
  Child again = Spawn({GEMGLIDE_PROGRAM, "--headless", "--until-idle"}, {{"GEMGLIDE_DATA_DIR", dir + "/data"}},
                      dir + "/again.log");
  ASSERT_EQ(WaitExit(again, kRunSeconds), 0) << ReadFile(again.outPath);
  EXPECT_EQ(Stored("MUSIC_ON_OFF"), "off");
  EXPECT_EQ(Stored("SOUND_ON_OFF"), "off");
}

TEST_F(DesktopTest, LookTwoSlidesItsMenuAndAsksForARatingWhenDue) {
  // Five games played: the rating prompt is due.
  WriteProfile("INSERT INTO preferences VALUES ('TOTAL_ROUND', 'int', 5);"
               "INSERT INTO preferences VALUES ('SCORE_CUR', 'int', 0);");
  Child game = StartGame("2");
  Running running{game};
  ASSERT_GT(game.pid, 0);
  ASSERT_TRUE(Traced({Dialog("RateDialog", "open")})) << ReadFile(game.outPath);
  ASSERT_TRUE(Click(kRate));  // the pointer still sweeps: no choice yet
  EXPECT_TRUE(Traced({"\"kind\":\"toast\"", "Please complete the rating!"}));
  ASSERT_TRUE(Click(kFourthStar));
  ASSERT_TRUE(Click(kRate));
  EXPECT_TRUE(Traced({"\"kind\":\"toast\"", "Thank you for your rating!"}));
  EXPECT_TRUE(Traced({Dialog("RateDialog", "close")}));
  EXPECT_TRUE(Traced({"\"Rate\"", "\"RateStars\":4"}));
  EXPECT_TRUE(Traced({"\"rate_4_over\""}));

  // The menu: out with the button, back with Escape. Where the privacy
  // button stops (the bar's left end) it shows only while the menu is out:
  // the screen's colour there changes when it is out, and comes back when it
  // is in again. The slides take their time (longer on a loaded machine), so
  // each step waits for that spot to settle.
  ASSERT_TRUE(WaitForText(trace, "\"kind\":\"turn\"", kRunSeconds)) << ReadFile(game.outPath);
  const std::string closed = Settled("menu-closed");
  ASSERT_TRUE(Click(kSettingsButton));
  EXPECT_TRUE(Traced({"\"setting_click\""}));
  const std::string open = Settled("menu-open", closed);
  EXPECT_NE(open, closed) << "the menu did not come out";
  ASSERT_TRUE(Key("Escape"));
  EXPECT_NE(Settled("menu-closed-again", open), open) << "the menu did not go back";
  ::kill(game.pid, SIGTERM);
  EXPECT_EQ(WaitExit(game, kToolSeconds), 0) << ReadFile(game.outPath);
}

TEST_F(DesktopTest, ADragThatLeavesTheWindowFollowsThePointerUntilReleased) {
  Child game = StartGame("3");
  Running running{game};
  ASSERT_GT(game.pid, 0);
  // The guided game's first move: the block whose head is cell 11, two
  // columns right. On its way the pointer leaves the window at the left
  // and comes back before the button is released.
  ASSERT_TRUE(WaitForText(trace, "\"kind\":\"turn\"", kRunSeconds)) << ReadFile(game.outPath);
  const Pixel from = At(-464 + 3.5 * 116, -580 + 1.5 * 116);
  const Pixel to{from.x + 116, from.y};  // two columns at half a pixel per unit
  std::vector<std::string> drag{"xdotool", "search", "--sync", "--name", "Gem Glide", "mousemove", "--window", "%1",
                                std::to_string(from.x), std::to_string(from.y), "sleep", "0.3", "mousedown", "1",
                                "sleep", "0.2"};
  for (int x : {from.x - 60, from.x - 200, -40, -80, from.x - 100, from.x, from.x + 60, to.x}) {
    // "--": the coordinates outside the window are negative.
    for (const std::string& word : {std::string("mousemove"), std::string("--window"), std::string("%1"), std::string("--"),
                                    std::to_string(x),
                                    std::to_string(from.y), std::string("sleep"), std::string("0.15")}) {
      drag.push_back(word);
    }
  }
  for (const char* word : {"sleep", "0.2", "mouseup", "1"}) drag.push_back(word);
  ASSERT_TRUE(Run(drag));
  EXPECT_TRUE(Traced({"\"kind\":\"turn\"", "\"slides\":1"})) << "the guided move was made";
  ::kill(game.pid, SIGTERM);
  EXPECT_EQ(WaitExit(game, kToolSeconds), 0) << ReadFile(game.outPath);
}

}  // namespace
}  // namespace gemglide
