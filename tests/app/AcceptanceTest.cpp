// The game as a new player (or another tool) meets it, end to end through the
// real program: a board written into the store by the sqlite3 command line,
// a run killed in the middle of a turn, and a drag with the mouse in a real
// window. Every wait is bounded; every process is ended by its own id.
#include <signal.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Process.h"
#include "ProgramFixture.h"
#include "Screenshot.h"
#include "StoredGame.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;
using nlohmann::json;

std::optional<json> FirstTurn(const std::vector<json>& trace) {
  for (const json& line : trace) {
    if (IsKind(line, "turn")) return line;
  }
  return std::nullopt;
}

using AcceptanceTest = ProgramFixture;

// ---- A board written by another tool ----

// Which block covers each cell (its head), -1 for none.
std::array<int, kCells> Coverage(const json& board) {
  std::array<int, kCells> covered;
  covered.fill(-1);
  for (int head = 0; head < kCells; ++head) {
    for (int k = 0; k < board[head][0].get<int>(); ++k) covered[head + k] = head;
  }
  return covered;
}

// Every block stands on the floor or on another block, and no row is full.
bool IsSettled(const json& board) {
  const auto covered = Coverage(board);
  for (int head = 0; head < kCells; ++head) {
    const int length = board[head][0].get<int>();
    if (length == 0 || head < kColumns) continue;
    bool standing = false;
    for (int k = 0; k < length; ++k) standing |= covered[head + k - kColumns] >= 0;
    if (!standing) return false;
  }
  for (int row = 0; row < kCells / kColumns; ++row) {
    bool full = true;
    for (int column = 0; column < kColumns; ++column) full &= covered[row * kColumns + column] >= 0;
    if (full) return false;
  }
  return true;
}

// The first settled turn of a run that resumes the profile and stops once
// the game waits for input.
std::optional<json> ResumeOnce(const std::string& dir, std::string& log) {
  const std::string trace = dir + "/trace.jsonl";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "3", "--until-idle", "--trace", trace, "--data-dir",
                      dir + "/data"},
                     {}, dir + "/game.log");
  const auto status = WaitExit(game, kRunSeconds);
  log = ReadFile(game.outPath);
  if (status != 0) return std::nullopt;
  return FirstTurn(ReadTrace(trace));
}

TEST_F(AcceptanceTest, ABoardStoredBySqliteComesBackExactlyAndItsFirstPassKeepsIt) {
  // Settled already; lengths 1 to 4 and all five colours.
  const std::string board = BoardText({{0, 4, 1}, {5, 2, 4}, {9, 1, 2}, {11, 3, 5}, {20, 2, 3}});
  ASSERT_TRUE(WriteProfile(dir, board, 37));
  std::string log;
  const auto turn = ResumeOnce(dir, log);
  ASSERT_TRUE(turn) << log;
  EXPECT_EQ((*turn)["board"], json::parse(board));
  EXPECT_EQ((*turn)["score"], 37);
  EXPECT_EQ((*turn)["slides"], 0);
  // Saved back at the end of that pass, in the very same text.
  const auto stored = StoredValue(dir, "BLOCKS_DATA");
  ASSERT_TRUE(stored) << ReadFile(dir + "/sqlite-read.log");
  EXPECT_EQ(*stored, board);
}

TEST_F(AcceptanceTest, AStoredBoardThatIsNotSettledIsResolvedByItsFirstPass) {
  // A full bottom row, a block on it and one hanging in the air above.
  const std::string board = BoardText({{0, 4, 1}, {4, 4, 2}, {8, 2, 3}, {29, 2, 5}});
  ASSERT_FALSE(IsSettled(json::parse(board)));
  ASSERT_TRUE(WriteProfile(dir, board, 37));
  std::string log;
  const auto turn = ResumeOnce(dir, log);
  ASSERT_TRUE(turn) << log;
  EXPECT_TRUE(IsSettled((*turn)["board"])) << (*turn)["board"];
  EXPECT_GT((*turn)["score"].get<int>(), 37) << "the full row should have scored";
  EXPECT_EQ((*turn)["slides"], 0);
}

// ---- Killed in the middle of a turn ----

// A trace line that shows the run inside a turn: the slide has begun, or
// the clear has already been scored.
struct KillPoint {
  const char* kind;
  const char* key;
  const char* value;
  bool Matches(const json& line) const { return IsKind(line, kind) && line.value(key, "") == value; }
};

struct KilledRun {
  std::vector<json> trace;  // everything traced before the kill
  bool midTurn = false;     // the kill point had been passed after the last settled turn
};

// Plays an autoplay game and kills the run with SIGKILL once the guided game
// is over, a few turns of normal play have settled and the kill point has
// been passed in the turn under way. nullopt (with log set) when it got no
// further.
std::optional<KilledRun> PlayAndKill(const std::string& dir, const std::string& seed, const KillPoint& point,
                                     std::string& log) {
  const std::string trace = dir + "/killed.jsonl";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", seed, "--autoplay", "--trace", trace, "--data-dir",
                      dir + "/data"},
                     {}, dir + "/killed.log");
  if (game.pid <= 0) return std::nullopt;
  // Where the last settled turn and the last kill point stand in a trace.
  struct Progress {
    int turnsAfterGuide = 0, lastTurn = -1, lastPoint = -1;
    bool over = false;
  };
  const auto progress = [&point](const std::vector<json>& lines) {
    Progress p;
    bool guideEnded = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      const json& line = lines[static_cast<std::size_t>(i)];
      if (IsKind(line, "event") && line.value("name", "") == "guide_end") guideEnded = true;
      if (IsKind(line, "turn")) {
        p.lastTurn = i;
        if (guideEnded) ++p.turnsAfterGuide;
      }
      if (point.Matches(line)) p.lastPoint = i;
      p.over |= IsKind(line, "gameover");
    }
    return p;
  };
  constexpr int kSettledTurns = 3;
  const auto start = std::chrono::steady_clock::now();
  bool ready = false;
  while (!ready && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(kRunSeconds)) {
    const Progress p = progress(ReadTrace(trace));
    if (p.over) break;  // too late: no game in progress to resume
    ready = p.turnsAfterGuide >= kSettledTurns && p.lastPoint > p.lastTurn;
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ready) {
    log = "the run never reached the kill point: " + ReadFile(game.outPath);
    Stop(game);
    return std::nullopt;
  }
  kill(game.pid, SIGKILL);
  if (WaitExit(game, kToolSeconds) != 128 + SIGKILL) {
    log = "the run ended before the kill: " + ReadFile(game.outPath);
    return std::nullopt;
  }
  KilledRun run;
  run.trace = ReadTrace(trace);
  const Progress p = progress(run.trace);
  if (p.over) {
    log = "the game was over before the kill";
    return std::nullopt;
  }
  run.midTurn = p.lastPoint > p.lastTurn;
  return run;
}

TEST_F(AcceptanceTest, KillingTheGameMidTurnResumesTheLastSettledTurn) {
  const KillPoint points[] = {{"sound", "name", "userMove"}, {"effect", "op", "ShowScoreEff"}};
  // The kill lands wherever the run has got to by then; a few tries make
  // sure it lands inside a turn at least once (a headless turn is quick).
  constexpr int kTries = 5;
  int attempt = 0;
  for (const KillPoint& point : points) {
    bool midTurn = false;
    for (int tries = 0; tries < kTries && !midTurn; ++tries, ++attempt) {
      SCOPED_TRACE(std::string("killed after ") + point.value + ", attempt " + std::to_string(attempt));
      const std::string runDir = dir + "/run" + std::to_string(attempt);
      std::filesystem::create_directories(runDir + "/data");
      std::string log;
      const auto killed = PlayAndKill(runDir, std::to_string(11 + attempt), point, log);
      ASSERT_TRUE(killed) << log;
      json settled;
      for (const json& line : killed->trace) {
        if (IsKind(line, "turn")) settled = line;
      }

      const std::string trace = runDir + "/resumed.jsonl";
      Child again = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "99", "--until-idle", "--trace", trace,
                           "--data-dir", runDir + "/data"},
                          {}, runDir + "/resumed.log");
      ASSERT_EQ(WaitExit(again, kRunSeconds), 0) << ReadFile(again.outPath);
      const auto resumed = FirstTurn(ReadTrace(trace));
      ASSERT_TRUE(resumed) << ReadFile(again.outPath);
      // The end of a turn stores its result, then traces it. A kill while
      // that store write is under way (once its data is written to the file
      // system it survives the process) resumes the game one turn further on
      // than the trace shows; that attempt proves nothing either way.
      if ((*resumed)["slides"] == settled["slides"].get<int>() + 1) {
        EXPECT_GE((*resumed)["score"].get<int>(), settled["score"].get<int>());
        continue;
      }
      midTurn = killed->midTurn;
      for (const char* field : {"board", "score", "best", "level", "slides"}) {
        EXPECT_EQ((*resumed)[field], settled[field]) << field;
      }
    }
    EXPECT_TRUE(midTurn) << "no kill landed inside a turn after " << point.value;
  }
}

// ---- A drag with the mouse in a real window ----

// The layout: a 1080 x 1920 canvas letterboxed into the window (540 x 960 by
// default, so half a pixel per unit); the board's lower-left corner at
// (-464, -580) units from the canvas centre, y up; cells of 116 units.
constexpr double kWindowWidth = 540, kWindowHeight = 960, kPixelsPerUnit = 0.5;
constexpr double kBoardLeft = -464, kBoardBottom = -580, kCell = 116;

// The window pixel at the centre of a cell.
std::pair<int, int> CellCentre(int cell) {
  const double x = kBoardLeft + (cell % kColumns + 0.5) * kCell;
  const double y = kBoardBottom + (cell / kColumns + 0.5) * kCell;
  return {static_cast<int>(kWindowWidth / 2 + x * kPixelsPerUnit), static_cast<int>(kWindowHeight / 2 - y * kPixelsPerUnit)};
}

TEST_F(AcceptanceTest, AMouseDragInTheWindowMovesTheBlockAndStartsATurn) {
  XServer x(dir + "/xvfb.log");
  ASSERT_TRUE(x.Ok()) << ReadFile(dir + "/xvfb.log");
  const std::string trace = dir + "/trace.jsonl";
  const std::string shot = dir + "/after-drag.png";
  auto env = WindowEnv(x.display);
  env["GEMGLIDE_LOAD_TIME"] = "0.2";
  Child game = Spawn({GEMGLIDE_PROGRAM, "--seed", "5", "--trace", trace, "--screenshot", shot}, env, dir + "/game.log");
  ASSERT_GT(game.pid, 0);
  // The guided game's first settled turn: the board is up and takes input.
  ASSERT_TRUE(WaitForText(trace, "\"kind\":\"turn\"", kRunSeconds)) << ReadFile(game.outPath);

  // The guided move: the length-3 block whose head is cell 11, two columns
  // right; held at the head cell, moved in steps, released.
  constexpr int kHead = 11, kColumnsRight = 2, kSteps = 8;
  const auto [fromX, fromY] = CellCentre(kHead);
  const int toX = fromX + static_cast<int>(kColumnsRight * kCell * kPixelsPerUnit);
  std::vector<std::string> drag{"xdotool", "search", "--sync", "--name", "Gem Glide", "mousemove", "--window", "%1",
                                std::to_string(fromX), std::to_string(fromY), "sleep", "0.3", "mousedown", "1",
                                "sleep", "0.2"};
  for (int step = 1; step <= kSteps; ++step) {
    for (const std::string& word : {std::string("mousemove"), std::string("--window"), std::string("%1"),
                                    std::to_string(fromX + (toX - fromX) * step / kSteps), std::to_string(fromY),
                                    std::string("sleep"), std::string("0.1")}) {
      drag.push_back(word);
    }
  }
  for (const char* word : {"sleep", "0.2", "mouseup", "1"}) drag.push_back(word);
  const auto dragged = RunTool(drag, dir + "/drag.log", {{"DISPLAY", x.display}});
  EXPECT_TRUE(dragged) << ReadFile(dir + "/drag.log");

  // The turn the drag started settles with one slide and the cleared row scored.
  ASSERT_TRUE(WaitForText(trace, "\"slides\":1", kRunSeconds)) << ReadFile(game.outPath);
  std::optional<json> moved;
  for (const json& line : ReadTrace(trace)) {
    if (IsKind(line, "turn") && line["slides"] == 1) moved = line;
  }
  ASSERT_TRUE(moved);
  EXPECT_GT((*moved)["score"].get<int>(), 0);

  // Asked to end by the system, the game writes its last frame.
  kill(game.pid, SIGTERM);
  EXPECT_EQ(WaitExit(game, kToolSeconds), 0) << ReadFile(game.outPath);
  const auto colors = Analyse(shot);
  ASSERT_TRUE(colors) << ReadFile(game.outPath);
  EXPECT_GT(colors->distinct, 8) << "the screenshot should not be blank";
  EXPECT_GT(colors->blueFrame, 1000) << "the board frame should show";
  EXPECT_GT(colors->saturated, 2000) << "the blocks should show";
}

}  // namespace
}  // namespace gemglide
