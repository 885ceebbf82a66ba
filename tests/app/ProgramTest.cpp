// The real program, run as a player or a script would run it: in a real X
// server (Xvfb) with its window, and headless.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <filesystem>
#include <map>

#include "Process.h"
#include "ProgramFixture.h"
#include "Screenshot.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;

using ProgramTest = ProgramFixture;

TEST_F(ProgramTest, WindowShowsTheLoaderEscapeNeverQuitsAndTheSystemEndsTheGameCleanly) {
  XServer x(dir + "/xvfb.log");
  ASSERT_TRUE(x.Ok()) << ReadFile(dir + "/xvfb.log");
  const std::string shot = dir + "/loader.png";
  auto env = WindowEnv(x.display);
  env["GEMGLIDE_LOAD_TIME"] = "60";  // the loader stays for the whole test
  Child game = Spawn({GEMGLIDE_PROGRAM, "--screenshot", shot}, env, dir + "/game.log");
  ASSERT_GT(game.pid, 0);
  ASSERT_TRUE(WaitForText(game.outPath, "first-frame-ns=", 60.0)) << ReadFile(game.outPath);

  // Make the window landscape, then press Escape in it, as a player would.
  Child key = Spawn({"xdotool", "search", "--sync", "--name", "Gem Glide", "windowsize", "--sync", "%1", "800", "600",
                     "sleep", "0.5", "windowfocus", "--sync", "%1", "key", "Escape"},
                    {{"DISPLAY", x.display}}, dir + "/xdotool.log");
  EXPECT_EQ(WaitExit(key, 30.0), 0) << ReadFile(key.outPath);
  // Escape is the settings key: the game goes on ...
  std::this_thread::sleep_for(std::chrono::seconds(1));
  int status = 0;
  EXPECT_EQ(::waitpid(game.pid, &status, WNOHANG), 0) << "Escape ended the game: " << ReadFile(game.outPath);
  // ... until the system asks it to end, which it does cleanly.
  ::kill(game.pid, SIGTERM);
  EXPECT_EQ(WaitExit(game, 30.0), 0) << ReadFile(game.outPath);
  // The sound device (or the news that there is none) comes after the
  // loader's first frame is on screen.
  const std::string log = ReadFile(game.outPath);
  ASSERT_NE(log.find("AudioDevice"), std::string::npos) << log;
  EXPECT_LT(log.find("first-frame-ns="), log.find("AudioDevice")) << log;

  const auto colors = Analyse(shot);
  ASSERT_TRUE(colors) << ReadFile(game.outPath);
  EXPECT_GT(colors->distinct, 8);
  EXPECT_GT(colors->gold, 500) << "the loader's title should show";
  // The portrait canvas sits in the middle of the landscape window, bars at the sides.
  EXPECT_EQ(colors->width, 800);
  EXPECT_EQ(colors->height, 600);
  EXPECT_EQ(colors->leftEdge, (std::array<int, 3>{0, 0, 0}));
  EXPECT_NE(colors->centre, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ProgramTest, WindowReachesTheBoardAfterTheLoader) {
  XServer x(dir + "/xvfb.log");
  ASSERT_TRUE(x.Ok()) << ReadFile(dir + "/xvfb.log");
  const std::string shot = dir + "/board.png";
  auto env = WindowEnv(x.display);
  env["GEMGLIDE_LOAD_TIME"] = "0.2";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--frames", "90", "--screenshot", shot}, env, dir + "/game.log");
  EXPECT_EQ(WaitExit(game, 120.0), 0) << ReadFile(game.outPath);
  const auto colors = Analyse(shot);
  ASSERT_TRUE(colors);
  EXPECT_GT(colors->blueFrame, 1000) << "the board frame should show";
}

TEST_F(ProgramTest, HeadlessRunWritesTheLastFrame) {
  const std::string shot = dir + "/headless.png";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--frames", "150", "--screenshot", shot, "--seed", "7"},
                     {{"GEMGLIDE_DATA_DIR", dir + "/data"}}, dir + "/game.log");
  EXPECT_EQ(WaitExit(game, 120.0), 0) << ReadFile(game.outPath);
  const auto colors = Analyse(shot);
  ASSERT_TRUE(colors);
  EXPECT_GT(colors->blueFrame, 1000);
  EXPECT_TRUE(std::filesystem::exists(dir + "/data/analytics.jsonl"));
}

TEST_F(ProgramTest, BadOptionsSayWhatIsWrongAndExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--scene-version", "4"}, "--scene-version"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--seed", "x"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--screenshot", "shot.bmp"}, ".png"},
      {{"--headless"}, "--frames"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{GEMGLIDE_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Child run = Spawn(argv, {}, dir + "/bad.log");
    EXPECT_EQ(WaitExit(run, 30.0), 2) << c.args[0];
    EXPECT_NE(ReadFile(dir + "/bad.log").find(c.says), std::string::npos) << ReadFile(dir + "/bad.log");
  }
  Child version = Spawn({GEMGLIDE_PROGRAM, "--version"}, {}, dir + "/version.log");
  EXPECT_EQ(WaitExit(version, 30.0), 0);
  EXPECT_NE(ReadFile(dir + "/version.log").find("gemglide"), std::string::npos);
}

TEST_F(ProgramTest, WithoutADisplayTheWindowRunFailsWithAHint) {
  Child game = Spawn({GEMGLIDE_PROGRAM, "--frames", "2"},
                     {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                     dir + "/nodisplay.log");
  EXPECT_EQ(WaitExit(game, 30.0), 1);
  EXPECT_NE(ReadFile(game.outPath).find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace gemglide
