// The game in a real window played from the keyboard alone, as a player
// without a mouse meets it on a first launch: the advert question answered
// with Tab, Down and Enter, the guided game played with the arrows and
// Enter, and then a move of the player's own. The window is driven with
// xdotool key presses; what the game did is read from its trace and store.
// Every wait is bounded; every process is ended by its own id.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Process.h"
#include "ProgramFixture.h"
#include "StoredGame.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;

constexpr double kRunSeconds = 90.0;
constexpr double kStepSeconds = 20.0;

class KeyboardTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    x.emplace(dir + "/xvfb.log");
    ASSERT_TRUE(x->Ok()) << ReadFile(dir + "/xvfb.log");
    trace = dir + "/trace.jsonl";
  }
  void TearDown() override {
    if (game.pid > 0) Stop(game);
    x.reset();
    ProgramFixture::TearDown();
  }
  // Key presses into the game's window (Xvfb has no window manager to give
  // it the focus).
  bool Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "search", "--sync", "--name", "Gem Glide", "windowfocus", "--sync", "%1"};
    for (const std::string& key : keys) {
      for (const char* word : {"key", key.c_str(), "sleep", "0.15"}) argv.emplace_back(word);
    }
    return RunTool(argv, dir + "/xdotool.log", {{"DISPLAY", x->display}}).has_value();
  }
  // Waits until a trace line holds every one of texts.
  bool Traced(const std::vector<std::string>& texts, double seconds = kStepSeconds) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
      std::ifstream in(trace);
      for (std::string line; std::getline(in, line);) {
        bool all = true;
        for (const std::string& t : texts) all = all && line.find(t) != std::string::npos;
        if (all) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  static std::string Slides(int n) { return "\"slides\":" + std::to_string(n) + ","; }
  std::string Log() const { return ReadFile(dir + "/game.log"); }

  std::optional<XServer> x;
  Child game;
  std::string trace;
};

TEST_F(KeyboardTest, AFirstLaunchIsPlayedFromTheKeyboardAlone) {
  auto env = WindowEnv(x->display);
  env.erase("GEMGLIDE_CONSENT");  // a first launch asks
  env["GEMGLIDE_LOAD_TIME"] = "0.2";
  game = Spawn({GEMGLIDE_PROGRAM, "--seed", "5", "--scene-version", "3", "--trace", trace}, env, dir + "/game.log");
  ASSERT_GT(game.pid, 0);
  ASSERT_TRUE(Traced({"\"name\":\"ConsentDialog\"", "\"open\""}, kRunSeconds)) << Log();

  // The first key shows the focus on the first button; Down goes to the
  // next one.
  ASSERT_TRUE(Keys({"Tab", "Down", "Return"}));
  ASSERT_TRUE(Traced({"\"name\":\"ConsentDialog\"", "\"close\""})) << Log();

  // The guided game: the focus goes to each step's block; the arrows slide
  // it by the step's distance and Enter drops it.
  ASSERT_TRUE(Traced({"\"kind\":\"turn\"", Slides(0)}, kRunSeconds)) << Log();
  const std::vector<std::vector<std::string>> steps = {
      {"Right", "Right", "Return"}, {"Right", "Right", "Return"}, {"Left", "Return"}, {"Right", "Return"}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(Keys(steps[i]));
    ASSERT_TRUE(Traced({"\"kind\":\"turn\"", Slides(static_cast<int>(i) + 1)})) << Log();
  }

  // A move of the player's own. The guide's last clear leaves the focus on
  // the nearest block, the pair at the right end of the bottom row; Up goes
  // to the pair above the gap in that row, which slides a column right into
  // it.
  ASSERT_TRUE(Keys({"Up", "Right", "Return"}));
  EXPECT_TRUE(Traced({"\"kind\":\"turn\"", Slides(5)})) << Log();

  ::kill(game.pid, SIGTERM);
  EXPECT_EQ(WaitExit(game, kRunSeconds), 0) << Log();
  EXPECT_EQ(StoredValue(dir, "CONSENT_ADS"), "no");
  const auto guide = StoredValue(dir, "GUIDE");
  ASSERT_TRUE(guide);
  EXPECT_NE(guide->find("\"end\":true"), std::string::npos) << *guide;
}

}  // namespace
}  // namespace gemglide
