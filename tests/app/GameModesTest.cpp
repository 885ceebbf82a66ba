// The game modes and relaunches through the real program, headless: a game
// stopped and relaunched goes on as if it had never stopped; practice takes
// moves back and plays them again the same way without touching the normal
// game; the daily board is the same game for everybody on a date and shares
// its result as text.
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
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

// The keys of the normal game in progress: practice must leave them alone.
const char* const kNormalGameKeys[] = {"SCORE_CUR",   "SCORE_BEST", "NEW_BEST_STATUS", "SECOND_CHANCE_USED",
                                       "BLOCKS_DATA", "GAME_STATUS", "BLOCKS_RESUME"};

class GameModesTest : public ProgramFixture {
 protected:
  // A run of the program on the profile in folder `sub`; its exit status.
  int Run(const std::string& sub, std::vector<std::string> args, const std::string& traceName) {
    std::vector<std::string> argv = {GEMGLIDE_PROGRAM, "--headless", "--data-dir", dir + "/" + sub + "/data", "--trace",
                                     dir + "/" + traceName + ".jsonl"};
    argv.insert(argv.end(), args.begin(), args.end());
    Child game = Spawn(argv, {}, dir + "/" + traceName + ".log");
    return WaitExit(game, kRunSeconds).value_or(-1);
  }
  std::string Log(const std::string& traceName) const { return ReadFile(dir + "/" + traceName + ".log"); }
  std::vector<json> Lines(const std::string& traceName, const char* kind) const {
    std::vector<json> lines;
    for (json& line : ReadTrace(dir + "/" + traceName + ".jsonl")) {
      if (IsKind(line, kind)) lines.push_back(std::move(line));
    }
    return lines;
  }
  // A profile past the guided game, with the board and score of a normal
  // game in progress and any further keys ("KEY", type, SQL value).
  void Profile(const std::string& sub, const std::string& board, int score,
               const std::vector<std::array<std::string, 3>>& extra = {}) {
    std::filesystem::create_directories(dir + "/" + sub + "/data");
    ASSERT_TRUE(WriteProfile(dir + "/" + sub, board, score));
    std::string sql;
    for (const auto& [key, type, value] : extra) {
      sql += "INSERT OR REPLACE INTO preferences VALUES ('" + key + "', '" + type + "', " + value + ");";
    }
    if (!sql.empty()) {
      ASSERT_TRUE(RunTool({"sqlite3", dir + "/" + sub + "/data/profile.sqlite", sql}, dir + "/sqlite-extra.log"))
          << ReadFile(dir + "/sqlite-extra.log");
    }
  }
  std::optional<std::string> Stored(const std::string& sub, const std::string& key) {
    return StoredValue(dir + "/" + sub, key);
  }
  void WriteMoves(const std::string& name, const std::string& text) const { std::ofstream(dir + "/" + name) << text; }
};

// What a settled turn shows, without the time it came at.
json Shown(json turn) {
  turn.erase("t");
  turn.erase("kind");
  return turn;
}

// Settled, and as high as a low score keeps the board: its first pass
// leaves it as it is.
const std::string kBoard = BoardText({{0, 4, 1}, {5, 2, 4}, {9, 1, 2}, {11, 3, 5}, {20, 2, 3}});

// ---- Relaunches ----

TEST_F(GameModesTest, ARelaunchMidGamePlaysOnExactlyAsAnUninterruptedRun) {
  Profile("whole", kBoard, 0);
  Profile("cut", kBoard, 0);
  ASSERT_EQ(Run("whole", {"--seed", "5", "--autoplay", "--games", "1"}, "whole"), 0) << Log("whole");
  // Stopped in the middle of the game, relaunched with another seed: the
  // stored ready rows and draws decide what comes, not the new seed.
  ASSERT_EQ(Run("cut", {"--seed", "5", "--autoplay", "--frames", "3000"}, "first"), 0) << Log("first");
  ASSERT_EQ(Run("cut", {"--seed", "99", "--autoplay", "--games", "1"}, "relaunch"), 0) << Log("relaunch");

  const std::vector<json> whole = Lines("whole", "turn");
  const std::vector<json> relaunch = Lines("relaunch", "turn");
  ASSERT_FALSE(relaunch.empty()) << Log("relaunch");
  const int from = relaunch.front()["slides"].get<int>();
  ASSERT_EQ(from, Lines("first", "turn").back()["slides"].get<int>()) << "the relaunch resumes the last settled turn";
  ASSERT_GT(from, 0);
  ASSERT_LT(from + relaunch.size(), whole.size() + 1) << "the first run should have stopped mid-game";
  ASSERT_EQ(whole[from]["slides"], from);
  for (std::size_t i = 0; i < relaunch.size(); ++i) {
    ASSERT_EQ(Shown(relaunch[i]), Shown(whole[from + i])) << "turn " << i << " after the relaunch";
  }
  EXPECT_EQ(relaunch.size(), whole.size() - from) << "both games end on the same turn";
  EXPECT_EQ(Shown(Lines("relaunch", "gameover").at(0)), Shown(Lines("whole", "gameover").at(0)));
}

TEST_F(GameModesTest, AResumeRecordOfAnotherBoardIsSetAsideAndTheRowsAreDrawnAgain) {
  // The record of one game left beside a board another tool wrote.
  Profile("one", kBoard, 0);
  ASSERT_EQ(Run("one", {"--seed", "5", "--autoplay", "--frames", "900"}, "one"), 0) << Log("one");
  const auto record = Stored("one", "BLOCKS_RESUME");
  ASSERT_TRUE(record && !record->empty());
  Profile("other", kBoard, 40, {{"BLOCKS_RESUME", "string", "'" + *record + "'"}});
  ASSERT_EQ(Run("other", {"--seed", "5", "--until-idle"}, "other"), 0) << Log("other");
  EXPECT_NE(Log("other").find("BLOCKS_RESUME"), std::string::npos) << Log("other");
  const std::vector<json> turns = Lines("other", "turn");
  ASSERT_FALSE(turns.empty());
  EXPECT_EQ(turns.front()["board"], json::parse(kBoard));
  EXPECT_EQ(turns.front()["score"], 40);
}

// ---- Practice ----

TEST_F(GameModesTest, PracticeUndoneToItsStartAndPlayedAgainGivesTheSameGame) {
  Profile("p", kBoard, 37);
  std::map<std::string, std::optional<std::string>> normal;
  // The normal game has no undo.
  WriteMoves("one-undo.txt", "press undo\n");
  ASSERT_EQ(Run("p", {"--seed", "5", "--moves", dir + "/one-undo.txt"}, "normal"), 1) << Log("normal");
  EXPECT_NE(Log("normal").find("no button \"undo\""), std::string::npos) << Log("normal");
  for (const char* key : kNormalGameKeys) normal[key] = Stored("p", key);

  ASSERT_EQ(Run("p", {"--mode", "practice", "--seed", "5", "--autoplay", "--frames", "1500"}, "practice"), 0)
      << Log("practice");
  const std::vector<json> played = Lines("practice", "turn");
  const int moves = played.back()["slides"].get<int>();
  ASSERT_GE(moves, 3) << Log("practice");
  ASSERT_EQ(played.front()["slides"], 0);
  EXPECT_NE(played.front()["board"], json::parse(kBoard)) << "practice starts a game of its own";

  // Back to the start, forward one and back again, then the same play.
  std::string script;
  for (int i = 0; i < moves; ++i) script += "press undo\n";
  script += "press redo\npress undo\n";
  WriteMoves("undo.txt", script);
  ASSERT_EQ(Run("p", {"--seed", "77", "--moves", dir + "/undo.txt", "--autoplay", "--frames", "1500"}, "again"), 0)
      << Log("again");
  const std::vector<json> undos = Lines("again", "undo");
  ASSERT_EQ(undos.size(), static_cast<std::size_t>(moves + 1));
  for (int i = 0; i < moves; ++i) {
    const json& expected = played[static_cast<std::size_t>(moves - 1 - i)];
    for (const char* field : {"slides", "score", "level", "board", "ready"}) {
      EXPECT_EQ(undos[static_cast<std::size_t>(i)][field], expected[field]) << "undo " << i << ": " << field;
    }
  }
  const std::vector<json> redos = Lines("again", "redo");
  ASSERT_EQ(redos.size(), 1u);
  EXPECT_EQ(redos[0]["board"], played[1]["board"]);
  EXPECT_EQ(redos[0]["ready"], played[1]["ready"]);
  // The turns played after the undos are those of the first time.
  std::vector<json> replayed;
  for (const json& turn : Lines("again", "turn")) {
    if (turn["t"].get<double>() > undos.back()["t"].get<double>()) replayed.push_back(turn);
  }
  ASSERT_GE(replayed.size(), static_cast<std::size_t>(moves));
  for (int i = 0; i < moves; ++i) {
    EXPECT_EQ(Shown(replayed[static_cast<std::size_t>(i)]), Shown(played[static_cast<std::size_t>(i + 1)]))
        << "move " << i + 1 << " played again";
  }

  // None of it touched the normal game, which comes back as it was.
  for (const char* key : kNormalGameKeys) EXPECT_EQ(Stored("p", key), normal[key]) << key;
  EXPECT_TRUE(Stored("p", "PRACTICE_BLOCKS_DATA").value_or("").size() > 2);
  ASSERT_EQ(Run("p", {"--mode", "normal", "--seed", "5", "--until-idle"}, "back"), 0) << Log("back");
  const std::vector<json> back = Lines("back", "turn");
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.front()["board"], json::parse(kBoard));
  EXPECT_EQ(back.front()["score"], 37);
}

// ---- The daily board ----

TEST_F(GameModesTest, TheDailyBoardIsTheSameGameForEverybodyOnADate) {
  struct Case {
    const char* name;
    const char* date;
    const char* seed;
  };
  // Other seeds (other players) on the same date, and another date.
  const Case cases[] = {{"a", "2026-12-25", "1"}, {"b", "2026-12-25", "123456"}, {"c", "2026-12-26", "1"}};
  std::map<std::string, std::vector<json>> turns;
  for (const Case& c : cases) {
    Profile(c.name, kBoard, 37);
    ASSERT_EQ(Run(c.name, {"--daily", c.date, "--seed", c.seed, "--autoplay", "--games", "1"}, c.name), 0)
        << Log(c.name);
    turns[c.name] = Lines(c.name, "turn");
    ASSERT_FALSE(turns[c.name].empty());
    EXPECT_EQ(Stored(c.name, "DAILY_DATE"), c.date);
    EXPECT_EQ(Stored(c.name, "BLOCKS_DATA"), kBoard) << "the normal game waits as it was";
  }
  // The same moves (autoplay's, which draw from the day's sequence too) give
  // the same game, to its end.
  ASSERT_EQ(turns["a"].size(), turns["b"].size());
  for (std::size_t i = 0; i < turns["a"].size(); ++i) ASSERT_EQ(Shown(turns["a"][i]), Shown(turns["b"][i])) << i;
  EXPECT_NE(turns["a"].front()["board"], turns["c"].front()["board"]);
  EXPECT_NE(turns["a"].front()["ready"], turns["c"].front()["ready"]);
  // The day's best is kept under its date.
  const int score = Lines("a", "gameover").at(0)["score"].get<int>();
  EXPECT_EQ(json::parse(Stored("a", "DAILY_SCORES").value_or("{}")), (json{{"2026-12-25", score}}));
}

TEST_F(GameModesTest, TheDailyResultIsCopiedAsTextAndYesterdaysGameIsBanked) {
  // A daily game one row from the top: column 0 stacked nine high.
  std::vector<std::array<int, 3>> blocks;
  for (int row = 0; row < 9; ++row) blocks.push_back({row * kColumns, 1, 1 + row % 2});
  blocks.push_back({2, 1, 3});
  json board = json::array();
  for (int i = 0; i < kCells; ++i) board.push_back({0, 0, 0, 0, 0, 0});
  for (const auto& [head, length, colour] : blocks) board[head] = {length, colour, head, 0, 0, 0};
  Profile("d", kBoard, 37,
          {{"GAME_MODE", "string", "'daily'"},
           {"DAILY_DATE", "string", "'2026-12-25'"},
           {"DAILY_SCORE_CUR", "int", "120"},
           {"DAILY_SCORES", "string", "'{\"2026-12-25\":300}'"},
           {"DAILY_BLOCKS_DATA", "string", "'" + board.dump() + "'"}});
  // The slide lets a row rise, which tops the column out.
  WriteMoves("end.txt", "2 1\npress noThx\npress copy\npress normal\n");
  // The stored game has no resume record: the seed draws its next row.
  ASSERT_EQ(Run("d", {"--daily", "2026-12-25", "--seed", "1", "--moves", dir + "/end.txt", "--until-idle"}, "end"), 0)
      << Log("end");
  ASSERT_EQ(Lines("end", "gameover").size(), 1u);
  const std::string copied = ReadFile(dir + "/d/data/clipboard.txt");
  EXPECT_EQ(copied.rfind("Gem Glide daily 2026-12-25\nScore 120 \u00B7 Level 1\n", 0), 0u) << copied;
  // Ten rows of eight cells; the stacked column reaches the top row.
  std::vector<std::string> rows;
  std::istringstream lines(copied);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 12u) << copied;
  const std::string square = "\U0001F7E6", empty = "\u2B1B";
  EXPECT_EQ(rows[2].rfind(square, 0), 0u) << rows[2];
  EXPECT_EQ(rows[2].substr(square.size()), [&] {
    std::string rest;
    for (int i = 1; i < kColumns; ++i) rest += empty;
    return rest;
  }());
  ASSERT_EQ(Lines("end", "clipboard").size(), 1u);
  EXPECT_EQ(Lines("end", "clipboard")[0]["text"].get<std::string>() + "\n", copied);
  // A lower score keeps the day's best; "normal" goes back to the normal game.
  EXPECT_EQ(json::parse(Stored("d", "DAILY_SCORES").value_or("{}")), (json{{"2026-12-25", 300}}));
  EXPECT_EQ(Stored("d", "GAME_MODE"), "normal");
  EXPECT_EQ(Stored("d", "BLOCKS_DATA"), kBoard);

  // A daily game left from another day ends when that day's board opens;
  // its score counts for its own day.
  Profile("old", kBoard, 37,
          {{"GAME_MODE", "string", "'daily'"},
           {"DAILY_DATE", "string", "'2026-12-24'"},
           {"DAILY_SCORE_CUR", "int", "80"},
           {"DAILY_BLOCKS_DATA", "string", "'" + kBoard + "'"}});
  ASSERT_EQ(Run("old", {"--daily", "2026-12-25", "--seed", "3", "--until-idle"}, "old"), 0) << Log("old");
  EXPECT_EQ(json::parse(Stored("old", "DAILY_SCORES").value_or("{}")), (json{{"2026-12-24", 80}}));
  EXPECT_EQ(Stored("old", "DAILY_DATE"), "2026-12-25");
  const std::vector<json> turns = Lines("old", "turn");
  ASSERT_FALSE(turns.empty());
  EXPECT_EQ(turns.front()["score"], 0);
  EXPECT_NE(turns.front()["board"], json::parse(kBoard));
}

}  // namespace
}  // namespace gemglide
