// The looks as a player meets them in the real program, headless: a stored
// board whose special and frozen blocks each show art of their own, and a
// scripted game that crosses a level and beats the best score, with the
// banner, the frame's flash and the level's sky in the trace at their
// moments and the banner on screen.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Process.h"
#include "ProgramFixture.h"
#include "StoredGame.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;
using nlohmann::json;

constexpr int kWidth = 540, kHeight = 960;
// The richest look's cells (116 units) on the 1080 x 1920 canvas, shown at half size.
constexpr float kCell = 116.0f, kLeft = -464.0f, kBottom = -580.0f, kScale = 0.5f;

using LooksTest = ProgramFixture;

struct Pixels {
  SDL_Surface* s = nullptr;
  explicit Pixels(const std::string& png) {
    if (SDL_Surface* loaded = IMG_Load(png.c_str())) {
      s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Pixels() { SDL_FreeSurface(s); }
  const Uint8* At(int x, int y) const { return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4; }
};

// The mean difference per channel (0-255) between the insides of two cells.
double CellDifference(const Pixels& p, int posA, int posB) {
  const auto corner = [](int pos) {
    const int x = static_cast<int>(kWidth / 2 + (kLeft + (pos % kColumns) * kCell) * kScale);
    const int y = static_cast<int>(kHeight / 2 - (kBottom + (pos / kColumns + 1) * kCell) * kScale);
    return std::pair{x, y};
  };
  const int cell = static_cast<int>(kCell * kScale), inset = cell / 8;
  const auto [ax, ay] = corner(posA);
  const auto [bx, by] = corner(posB);
  double sum = 0.0;
  int count = 0;
  for (int dy = inset; dy < cell - inset; ++dy) {
    for (int dx = inset; dx < cell - inset; ++dx) {
      const Uint8* a = p.At(ax + dx, ay + dy);
      const Uint8* b = p.At(bx + dx, by + dy);
      for (int c = 0; c < 3; ++c) sum += std::abs(a[c] - b[c]);
      count += 3;
    }
  }
  return sum / count;
}

TEST_F(LooksTest, StoredSpecialAndFrozenBlocksEachShowTheirOwnArt) {
  // Yellow blocks everywhere: a plain one, then bronze, gold, rainbow, stone
  // and a frozen one of the same colour; blue ones plain and frozen. Three
  // rows (what a new score is topped up to) with gaps, so the first pass
  // changes nothing. Rainbow blocks and stones are switched on for the run.
  const std::string board = BoardText({{0, 2, 5}, {3, 2, 5, 2}, {6, 2, 5, 3}, {8, 2, 5, 0, 2}, {11, 2, 5, 1},
                                       {14, 2, 1, 0, 2}, {16, 2, 5, 4}, {19, 2, 1}});
  ASSERT_TRUE(WriteProfile(dir, board, 37));
  const std::string shot = dir + "/board.png";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "3", "--frames", "180", "--screenshot", shot, "--tunable",
                      "SpecialRainbowSwitch=true", "--tunable", "StoneSwitch=true", "--data-dir", dir + "/data"},
                     {}, dir + "/game.log");
  ASSERT_EQ(WaitExit(game, kRunSeconds), 0) << ReadFile(game.outPath);
  Pixels p(shot);
  ASSERT_NE(p.s, nullptr) << shot;
  ASSERT_EQ(p.s->w, kWidth);
  // Each special's cell against the plain yellow cell, and the frozen blue
  // against the plain blue: far apart, not a tint away.
  struct Pair {
    const char* what;
    int pos, plain;
  };
  for (const Pair& c : {Pair{"bronze", 3, 0}, Pair{"gold", 6, 0}, Pair{"rainbow", 11, 0}, Pair{"stone", 16, 0},
                        Pair{"frozen yellow", 8, 0}, Pair{"frozen blue", 14, 19}}) {
    EXPECT_GT(CellDifference(p, c.pos, c.plain), 15.0) << c.what << " looks like a plain block (" << shot << ")";
  }
  // And the plain blocks of one colour look alike (the measure is fair).
  EXPECT_LT(CellDifference(p, 1, 0), 6.0);
}

TEST_F(LooksTest, AGameThatCrossesALevelAndBeatsTheBestShowsBothAtTheirMoments) {
  ASSERT_TRUE(WriteProfile(dir, "", 0, "INSERT INTO preferences VALUES ('SCORE_BEST', 'int', 1000);"));
  // The same profile for a second run of the same game.
  std::filesystem::create_directories(dir + "/data2");
  std::filesystem::copy_file(dir + "/data/profile.sqlite", dir + "/data2/profile.sqlite");
  const std::string trace = dir + "/trace.jsonl";
  const std::vector<std::string> run{GEMGLIDE_PROGRAM, "--headless", "--seed", "7", "--autoplay", "--games", "1",
                                     "--tunable", "LevelUpOtherEffSwitch=true"};
  std::vector<std::string> traced = run;
  for (const std::string& a : {std::string("--trace"), trace, std::string("--data-dir"), dir + "/data"}) traced.push_back(a);
  Child game = Spawn(traced, {}, dir + "/game.log");
  ASSERT_EQ(WaitExit(game, kRunSeconds), 0) << ReadFile(game.outPath);
  const std::vector<json> lines = ReadTrace(trace);
  double levelUp = -1.0, newBest = -1.0, flash = -1.0, sky = -1.0, firstSky = -1.0;
  int newBests = 0;
  for (const json& line : lines) {
    if (!IsKind(line, "effect")) continue;
    if (line["op"] == "ShowLevelUpEff" && line["args"] == "2" && levelUp < 0) levelUp = line["t"];
    if (line["op"] == "ShowBoardFrameEff" && flash < 0) flash = line["t"];
    if (line["op"] == "UpdateEffByLevel" && line["args"] == "0" && firstSky < 0) firstSky = line["t"];
    if (line["op"] == "UpdateEffByLevel" && line["args"] == "1" && sky < 0) sky = line["t"];
    if (line["op"] == "ShowManEffByName" && line["args"] == "newbest") {
      newBest = line["t"];
      ++newBests;
    }
    EXPECT_NE(line["op"], "ShowNewBestEff") << "the richest look beats the best in its panel";
  }
  ASSERT_GE(levelUp, 0.0) << "the game never reached level 2";
  EXPECT_EQ(newBests, 1);
  // With the other level effects on: the frame flashes and the sky of level
  // 2 comes with the banner; the game started with the first level's sky.
  EXPECT_EQ(flash, levelUp);
  EXPECT_EQ(sky, levelUp);
  EXPECT_GE(firstSky, 0.0);
  EXPECT_LT(firstSky, levelUp);
  // The banner comes 0.1 s after the turn that raised the level settles,
  // which ends at once or after the blocks it froze have frozen.
  double raised = -1.0;
  for (const json& line : lines) {
    if (IsKind(line, "turn") && line["level"] >= 2) {
      raised = line["t"];
      break;
    }
  }
  ASSERT_GE(raised, 0.0);
  EXPECT_GE(levelUp, raised - 0.35);
  EXPECT_LE(levelUp, raised + 0.1 + 1.0 / 60);
  // The best is beaten once, between the turns below it and those above it.
  for (const json& line : lines) {
    if (!IsKind(line, "turn")) continue;
    if (line["t"] < newBest - 1.0) {
      EXPECT_LE(line["score"], 1000);
    }
    if (line["t"] > newBest) {
      EXPECT_GT(line["score"], 1000);
    }
  }

  // The same game, stopped half a second into the banner: it stands over
  // the upper board, an orange ribbon across the screen.
  const std::string shot = dir + "/banner.png";
  std::vector<std::string> shown = run;
  for (const std::string& a : {std::string("--frames"), std::to_string(static_cast<int>(std::ceil((levelUp + 0.5) * 60))),
                               std::string("--screenshot"), shot, std::string("--data-dir"), dir + "/data2"}) {
    shown.push_back(a);
  }
  Child again = Spawn(shown, {}, dir + "/again.log");
  ASSERT_EQ(WaitExit(again, kRunSeconds), 0) << ReadFile(again.outPath);
  Pixels p(shot);
  ASSERT_NE(p.s, nullptr) << shot;
  int orange = 0;
  // The banner's band: canvas y 450 +- 100 is screen y 230 to 330.
  for (int y = 180; y < 330; ++y) {
    for (int x = 60; x < kWidth - 60; ++x) {
      const Uint8* px = p.At(x, y);
      if (px[0] > 200 && px[1] > 90 && px[1] < 210 && px[2] < 110) ++orange;
    }
  }
  EXPECT_GT(orange, 10000) << "no level-up banner in " << shot;
}

}  // namespace
}  // namespace gemglide
