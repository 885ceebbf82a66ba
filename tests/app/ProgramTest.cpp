// The real program, run as a player or a script would run it: in a real X
// server (Xvfb) with its window, and headless.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>

#include "Process.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;

struct Colors {
  int width = 0, height = 0;
  std::array<int, 3> leftEdge{}, centre{};  // pixels at the middle of the left edge and the middle
  int distinct = 0;
  int gold = 0;       // title text of the loader
  int blueFrame = 0;  // the board's frame
};

// Counts what the screenshot shows; distinct colours are counted on a
// coarse grid so that anti-aliasing does not dominate.
std::optional<Colors> Analyse(const std::string& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  Colors c;
  c.width = s->w;
  c.height = s->h;
  std::set<Uint32> seen;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x], s->format, &r, &g, &b, &a);
      seen.insert((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
      if (y == s->h / 2 && x == 2) c.leftEdge = {r, g, b};
      if (y == s->h / 2 && x == s->w / 2) c.centre = {r, g, b};
      if (r > 200 && g > 160 && b < 140) ++c.gold;
      if (b > 170 && r > 90 && r < 160 && g > 100 && g < 170) ++c.blueFrame;
    }
  }
  c.distinct = static_cast<int>(seen.size());
  SDL_FreeSurface(s);
  return c;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "/program-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
          std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/data");
  }
  // The window's X11, GL and D-Bus libraries keep some memory to the end of
  // the process; leak checking of our own code is done by the headless runs.
  std::map<std::string, std::string> WindowEnv(const std::string& display) const {
    return {{"DISPLAY", display}, {"ASAN_OPTIONS", "detect_leaks=0"}, {"GEMGLIDE_REPORT_FIRST_FRAME", "1"},
            {"GEMGLIDE_DATA_DIR", dir + "/data"}};
  }
  std::string dir;
};

TEST_F(ProgramTest, WindowShowsTheLoaderAndEscapeEndsTheGameCleanly) {
  XServer x(dir + "/xvfb.log");
  ASSERT_TRUE(x.Ok()) << ReadFile(dir + "/xvfb.log");
  const std::string shot = dir + "/loader.png";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--screenshot", shot}, WindowEnv(x.display), dir + "/game.log");
  ASSERT_GT(game.pid, 0);
  ASSERT_TRUE(WaitForText(game.outPath, "first-frame-ns=", 60.0)) << ReadFile(game.outPath);

  // Make the window landscape, then press Escape in it, as a player would.
  Child key = Spawn({"xdotool", "search", "--sync", "--name", "Gem Glide", "windowsize", "--sync", "%1", "800", "600",
                     "sleep", "0.5", "windowfocus", "--sync", "%1", "key", "Escape"},
                    {{"DISPLAY", x.display}}, dir + "/xdotool.log");
  EXPECT_EQ(WaitExit(key, 30.0), 0) << ReadFile(key.outPath);
  EXPECT_EQ(WaitExit(game, 30.0), 0) << ReadFile(game.outPath);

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
