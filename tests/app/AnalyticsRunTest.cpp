// The analytics file of real headless runs, read as a maintainer reads it:
// the catalogue's events at their moments, once-only events once per
// installation, and the retention events when the first launch was long
// enough ago (the test moves the first launch back in the store).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Process.h"
#include "ProgramFixture.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;
using nlohmann::json;

constexpr double kRunSeconds = 120.0;
constexpr std::int64_t kDay = 86400000;

using AnalyticsRunTest = ProgramFixture;

std::vector<json> Events(const std::string& path) {
  std::vector<json> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) events.push_back(json::parse(line));
  }
  return events;
}

// "event" names of one service, in the order they were written.
std::vector<std::string> Names(const std::vector<json>& events, const char* sdk) {
  std::vector<std::string> names;
  for (const json& e : events) {
    if (e["sdk"] == sdk) names.push_back(e["event"]);
  }
  return names;
}

int Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

std::ptrdiff_t First(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) - names.begin();
}

TEST_F(AnalyticsRunTest, TwoAutoplayedGamesWriteTheCatalogueAndTheRetentionComesWhenDue) {
  // Local time is UTC in these runs, so the store's stamps are plain UTC.
  const std::map<std::string, std::string> env = {{"GEMGLIDE_DATA_DIR", dir + "/data"}, {"TZ", "UTC0"}};
  const std::string file = dir + "/data/analytics.jsonl";
  Child first = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "7", "--autoplay", "--games", "2"}, env,
                      dir + "/first.log");
  ASSERT_EQ(WaitExit(first, kRunSeconds), 0) << ReadFile(first.outPath);
  EXPECT_EQ(ReadFile(first.outPath), "") << "a normal run prints nothing";

  const std::vector<json> events = Events(file);
  for (const json& e : events) {
    EXPECT_TRUE(e["time"].is_number_integer()) << e;
    EXPECT_TRUE(e["sdk"] == "game" || e["sdk"] == "service") << e;
  }
  const auto game = Names(events, "game");
  const auto service = Names(events, "service");
  ASSERT_FALSE(game.empty());
  EXPECT_EQ(game.front(), "game_loaded");  // the loader's hand-over, to the game service only
  EXPECT_EQ(Count(service, "game_loaded"), 0);
  EXPECT_LT(First(game, "EnterGame"), First(game, "game_start"));
  EXPECT_LT(First(game, "game_start"), First(game, "slide_block_first"));
  EXPECT_LT(First(game, "guide_end"), First(game, "level_2"));
  // One of each per new game: the guided one and the one after "again".
  for (const char* perGame : {"game_start", "play_inning", "game_start_choose"}) EXPECT_EQ(Count(game, perGame), 2) << perGame;
  for (const char* once : {"EnterGame", "slide_block_first", "remove_block_first", "guide_end", "enter_game", "level_2"}) {
    EXPECT_EQ(Count(game, once), 1) << once;
    EXPECT_EQ(Count(service, once), 1) << once;
  }
  EXPECT_EQ(Count(game, "day1_retention"), 0);

  // The first launch moved back to just after the start of yesterday: a
  // full day has passed and the calendar says one day.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::int64_t firstLaunch = now / kDay * kDay - kDay + 1000;
  const std::string login = json{{"_firstDateTime", firstLaunch}, {"dayNum", 0}, {"dayTimeStamp", firstLaunch},
                                 {"dayBestScore", 0}, {"dayRound", 0}, {"dayStepArr", json::array()}}
                                .dump();
  Child sql = Spawn({"sqlite3", dir + "/data/profile.sqlite",
                     "UPDATE preferences SET value = '" + login + "' WHERE key = 'LOGIN'; SELECT changes();"},
                    {}, dir + "/sqlite.log");
  ASSERT_EQ(WaitExit(sql, kRunSeconds), 0) << ReadFile(sql.outPath);
  ASSERT_EQ(ReadFile(sql.outPath), "1\n");
  for (int run = 0; run < 2; ++run) {
    Child again = Spawn({GEMGLIDE_PROGRAM, "--headless", "--until-idle"}, env, dir + "/again.log");
    ASSERT_EQ(WaitExit(again, kRunSeconds), 0) << ReadFile(again.outPath);
  }
  const auto later = Names(Events(file), "game");
  EXPECT_EQ(Count(later, "day1_retention_24h"), 1);
  EXPECT_EQ(Count(later, "day1_retention"), 1);
  EXPECT_EQ(Count(later, "day3_retention"), 0);
  EXPECT_EQ(Count(later, "EnterGame"), 3);   // every launch
  EXPECT_EQ(Count(later, "level_2"), 1);     // once per installation
  EXPECT_EQ(Count(later, "game_loaded"), 3);
}

TEST_F(AnalyticsRunTest, AnAnalyticsFileThatCannotBeWrittenIsSaidOnceAndTheGameGoesOn) {
  // The analytics folder is a file: nothing can be created in it.
  { std::ofstream(dir + "/not-a-folder") << "x"; }
  const std::map<std::string, std::string> env = {{"GEMGLIDE_DATA_DIR", dir + "/data"},
                                                  {"GEMGLIDE_ANALYTICS_DIR", dir + "/not-a-folder"}};
  Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "7", "--autoplay", "--games", "1", "--trace",
                      dir + "/trace.jsonl"},
                     env, dir + "/game.log");
  ASSERT_EQ(WaitExit(game, kRunSeconds), 0) << ReadFile(game.outPath);
  const std::string printed = ReadFile(game.outPath);
  EXPECT_NE(printed.find("not-a-folder/analytics.jsonl"), std::string::npos) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
  EXPECT_NE(ReadFile(dir + "/trace.jsonl").find("\"kind\":\"gameover\""), std::string::npos);
}

}  // namespace
}  // namespace gemglide
