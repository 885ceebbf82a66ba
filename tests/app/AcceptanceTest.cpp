// The game as a new player (or another tool) meets it, end to end through the
// real program: a board written into the store by the sqlite3 command line,
// a run killed in the middle of a turn, and a drag with the mouse in a real
// window. Every wait is bounded; every process is ended by its own id.
#include <signal.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PagedTrace.h"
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

// The game the kill tests play, on a new profile in dir: autoplay, one game.
std::vector<std::string> KilledGame(const std::string& dir) {
  std::filesystem::create_directories(dir + "/data");
  return {GEMGLIDE_PROGRAM, "--headless", "--seed", "11", "--autoplay", "--data-dir", dir + "/data"};
}

// Turns of normal play before a kill: the guided game's last board is below
// the rows that normal play keeps, and a game resumed from it tops it up
// first.
constexpr int kSettledTurns = 3;

// That game played to its end and traced to a file: the same trace as every
// run of it writes.
struct Reference {
  std::vector<std::string> text;  // the lines, each with its newline
  std::vector<json> lines;
  std::size_t firstKill = 0;                 // the first line after kSettledTurns turns of normal play
  std::size_t over = std::string::npos;      // the game-over line

  bool Is(std::size_t i, const char* kind, const char* key = nullptr, const char* value = nullptr) const {
    return IsKind(lines[i], kind) && (!key || lines[i].value(key, "") == value);
  }
  // A line at which a run can be held: in normal play, before the game is
  // over, and not the line of a save (a run held there may or may not have
  // saved yet).
  bool Holdable(std::size_t i) const { return i >= firstKill && i < over && !Is(i, "flush"); }
  // The turn in the store while a run is held at line `held`: the one
  // traced after the last save before it (its own line may still be to
  // come).
  std::optional<json> StoredAt(std::size_t held) const {
    for (std::size_t i = held; i-- > 0;) {
      if (Is(i, "flush")) return i + 1 < lines.size() && Is(i + 1, "turn") ? std::optional(lines[i + 1]) : std::nullopt;
    }
    return std::nullopt;
  }
  // The last settled turn traced before line `end`, and where it is.
  std::optional<std::size_t> LastTurnBefore(std::size_t end) const {
    for (std::size_t i = std::min(end, lines.size()); i-- > 0;) {
      if (Is(i, "turn")) return i;
    }
    return std::nullopt;
  }
};

std::optional<Reference> PlayReference(const std::string& dir, std::string& log) {
  std::vector<std::string> argv = KilledGame(dir);
  for (const std::string& word : {std::string("--trace"), dir + "/trace.jsonl"}) argv.push_back(word);
  Child game = Spawn(argv, {}, dir + "/game.log");
  const auto status = WaitExit(game, kRunSeconds);
  log = ReadFile(game.outPath);
  if (status != 0) return std::nullopt;
  Reference r;
  std::ifstream in(dir + "/trace.jsonl");
  int turnsAfterGuide = 0;
  bool guideEnded = false;
  for (std::string line; std::getline(in, line);) {
    r.text.push_back(line + "\n");
    r.lines.push_back(json::parse(line));
    const std::size_t i = r.lines.size() - 1;
    guideEnded |= r.Is(i, "event", "name", "guide_end");
    if (guideEnded && r.Is(i, "turn") && ++turnsAfterGuide == kSettledTurns) r.firstKill = i + 1;
    if (r.Is(i, "gameover") && r.over == std::string::npos) r.over = i;
  }
  if (r.firstKill == 0) {
    log = "the reference game ended before " + std::to_string(kSettledTurns) + " turns of normal play";
    return std::nullopt;
  }
  return r;
}

// Resumes the profile of a killed run and checks that its first turn is
// the expected settled turn.
void ExpectResumes(const std::string& runDir, const json& expected) {
  std::string log;
  const auto resumed = ResumeOnce(runDir, log);
  ASSERT_TRUE(resumed) << "the resumed run failed: " << log;
  for (const char* field : {"board", "score", "best", "level", "slides"}) {
    EXPECT_EQ((*resumed)[field], expected[field]) << field;
  }
}

// Holds a run of the reference game at the first line that `wanted`
// accepts, kills it there and checks what the store resumes.
void KillHeldRunAndResume(const std::string& runDir, const Reference& reference,
                          const std::function<bool(std::size_t)>& wanted, bool midTurn) {
  const auto held = FindHeldLine(reference.text, [&](std::size_t i) { return reference.Holdable(i) && wanted(i); });
  ASSERT_TRUE(held) << "no run of the game can be held at such a line";
  SCOPED_TRACE("held at line " + std::to_string(held->line) + ": " + reference.lines[held->line].dump());
  const auto stored = reference.StoredAt(held->line);
  ASSERT_TRUE(stored);
  if (midTurn) {
    // Inside a turn: its slide has begun after the last settled turn.
    const auto settled = reference.LastTurnBefore(held->line);
    ASSERT_TRUE(settled);
    ASSERT_EQ(*stored, reference.lines[*settled]);
    bool slid = false;
    for (std::size_t i = *settled; i < held->line; ++i) slid |= reference.Is(i, "sound", "name", "userMove");
    ASSERT_TRUE(slid) << "the held line is not inside a turn";
  }
  PagedRun run(KilledGame(runDir), runDir + "/killed.log", held->padding);
  ASSERT_TRUE(run.Started());
  std::string why;
  ASSERT_TRUE(run.HoldAt(reference.text, held->line, why)) << why << "\n" << run.Log();
  ASSERT_TRUE(run.Kill()) << "the game ended before the kill: " << run.Log();
  std::string traced;
  for (std::size_t i = 0; i < held->line; ++i) traced += reference.text[i];
  ASSERT_EQ(run.Traced(), traced) << "the killed run traced more or other than the reference";
  ExpectResumes(runDir, *stored);
}

TEST_F(AcceptanceTest, KillingTheGameMidTurnResumesTheLastSettledTurn) {
  std::string log;
  const auto reference = PlayReference(dir + "/reference", log);
  ASSERT_TRUE(reference) << log;
  // Right after a slide has begun, and right after a clear has been scored.
  const std::pair<const char*, std::function<bool(std::size_t)>> moments[] = {
      {"the slide began", [&](std::size_t i) { return reference->Is(i - 1, "sound", "name", "userMove"); }},
      {"a clear was scored", [&](std::size_t i) { return reference->Is(i - 1, "effect", "op", "ShowScoreEff"); }},
  };
  int run = 0;
  for (const auto& [name, wanted] : moments) {
    SCOPED_TRACE(std::string("killed after ") + name);
    KillHeldRunAndResume(dir + "/run" + std::to_string(run++), *reference, wanted, true);
  }
}

TEST_F(AcceptanceTest, KillingTheGameAtAnyMomentLeavesAStoreThatResumes) {
  std::string log;
  const auto reference = PlayReference(dir + "/reference", log);
  ASSERT_TRUE(reference) << log;
  // At the edges of a turn: its result saved but not yet traced, and the
  // turn over before the next slide.
  const std::pair<const char*, std::function<bool(std::size_t)>> moments[] = {
      {"the turn was saved", [&](std::size_t i) { return reference->Is(i - 1, "flush"); }},
      {"the turn was traced", [&](std::size_t i) { return reference->Is(i - 1, "turn"); }},
  };
  int run = 0;
  for (const auto& [name, wanted] : moments) {
    SCOPED_TRACE(std::string("killed after ") + name);
    KillHeldRunAndResume(dir + "/held" + std::to_string(run++), *reference, wanted, false);
  }
  // And wherever a game running free has got to, at most a page of trace
  // ahead of what has been read: inside a turn, in its save, between turns.
  // The store then holds one of the game's settled turns, no older than the
  // last one read.
  constexpr std::size_t kLinesApart = 9;
  for (std::size_t moment = 0; moment < 3; ++moment) {
    SCOPED_TRACE("killed running free, moment " + std::to_string(moment));
    const std::string runDir = dir + "/free" + std::to_string(moment);
    PagedRun running(KilledGame(runDir), runDir + "/killed.log", 0);
    ASSERT_TRUE(running.Started());
    std::string why;
    ASSERT_TRUE(running.ReadFreely(reference->firstKill + moment * kLinesApart, why)) << why << "\n" << running.Log();
    ASSERT_TRUE(running.Kill()) << "the game ended before the kill: " << running.Log();
    std::size_t read = 0;
    for (const char c : running.Traced()) read += c == '\n';
    const auto lastRead = reference->LastTurnBefore(read);
    ASSERT_TRUE(lastRead);
    std::string resumeLog;
    const auto resumed = ResumeOnce(runDir, resumeLog);
    ASSERT_TRUE(resumed) << "the resumed run failed: " << resumeLog;
    bool known = false;
    for (std::size_t i = *lastRead; i < reference->lines.size() && !known; ++i) {
      if (!reference->Is(i, "turn")) continue;
      known = true;
      for (const char* field : {"board", "score", "best", "level", "slides"}) {
        known &= (*resumed)[field] == reference->lines[i][field];
      }
    }
    EXPECT_TRUE(known) << "the resumed turn is none of the game's settled turns since line " << *lastRead << ": "
                       << resumed->dump();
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
