// The game as a new player (or another tool) meets it, end to end through the
// real program: a board written into the store by the sqlite3 command line,
// a run killed in the middle of a turn, and a drag with the mouse in a real
// window. Every wait is bounded; every process is ended by its own id.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

// An autoplay run whose trace goes through a pipe of one page: the game
// blocks on its next trace line once the test is that far behind, so it can
// never run on to the end of its game while the test is not looking, however
// the machine schedules the two. The test can also freeze the game (SIGSTOP)
// and read everything it traced before it froze, so what it decides on is
// exactly where the game stands.
class WatchedRun {
 public:
  WatchedRun(const std::string& dir, const std::string& seed, const std::vector<std::string>& extra) : _dir(dir) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    _fd = fds[0];
    ::fcntl(_fd, F_SETPIPE_SZ, kPipeBytes);
    ::fcntl(_fd, F_SETFL, O_NONBLOCK);
    std::vector<std::string> argv = {GEMGLIDE_PROGRAM, "--headless", "--seed", seed,     "--autoplay",
                                     "--trace",        "/dev/fd/3",  "--data-dir", dir + "/data"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    _game = Spawn(argv, {}, dir + "/killed.log", fds[1]);
    ::close(fds[1]);  // the game holds the only write end: its end is the pipe's end
  }
  ~WatchedRun() {
    if (_game.pid > 0) Kill();
    if (_fd >= 0) ::close(_fd);
  }
  WatchedRun(const WatchedRun&) = delete;
  WatchedRun& operator=(const WatchedRun&) = delete;

  bool Started() const { return _fd >= 0 && _game.pid > 0; }
  const std::vector<json>& Lines() const { return _lines; }
  std::string Log() const { return ReadFile(_game.outPath); }

  // Waits up to a second for more of the trace and reads what there is;
  // false once the trace has ended.
  bool Read() {
    pollfd ready{_fd, POLLIN, 0};
    ::poll(&ready, 1, kPollMilliseconds);
    return Drain();
  }
  // Stops the game and reads everything it traced before; false when it had
  // already ended.
  bool Freeze() {
    ::kill(_game.pid, SIGSTOP);
    int status = 0;
    if (::waitpid(_game.pid, &status, WUNTRACED) != _game.pid || !WIFSTOPPED(status)) {
      _game.pid = -1;
      return false;
    }
    Drain();
    return true;
  }
  void Resume() { ::kill(_game.pid, SIGCONT); }
  // SIGKILL, frozen or not; then the rest of the trace, which is also
  // written to killed.jsonl for a look afterwards. True when the kill is what
  // ended the game.
  bool Kill() {
    ::kill(_game.pid, SIGKILL);
    int status = 0;
    const bool killed = ::waitpid(_game.pid, &status, 0) == _game.pid && WIFSIGNALED(status) &&
                        WTERMSIG(status) == SIGKILL;
    _game.pid = -1;
    while (Drain()) {
    }
    std::ofstream out(_dir + "/killed.jsonl");
    for (const json& line : _lines) out << line.dump() << "\n";
    return killed;
  }

 private:
  static constexpr int kPipeBytes = 4096;
  static constexpr int kPollMilliseconds = 1000;

  // Reads all that is in the pipe now; false at its end.
  bool Drain() {
    char buffer[kPipeBytes];
    for (;;) {
      const ssize_t got = ::read(_fd, buffer, sizeof buffer);
      if (got == 0) return false;
      if (got < 0) return errno == EAGAIN || errno == EINTR;
      _partial.append(buffer, static_cast<std::size_t>(got));
      std::size_t end;
      while ((end = _partial.find('\n')) != std::string::npos) {
        _lines.push_back(json::parse(_partial.substr(0, end)));
        _partial.erase(0, end + 1);
      }
    }
  }

  std::string _dir;
  Child _game;
  int _fd = -1;
  std::string _partial;  // a line not finished yet
  std::vector<json> _lines;
};

// A trace line that shows the run inside a turn: the slide has begun, or
// the clear has already been scored.
struct KillPoint {
  const char* kind;
  const char* key;
  const char* value;
  bool Matches(const json& line) const { return IsKind(line, kind) && line.value(key, "") == value; }
};

// Where a trace stands: settled turns since the guided game ended, the last
// settled turn, and whether the game is over.
struct Progress {
  int turnsAfterGuide = 0;
  std::optional<json> lastTurn;
  bool over = false;
};

Progress ProgressOf(const std::vector<json>& lines) {
  Progress p;
  bool guideEnded = false;
  for (const json& line : lines) {
    if (IsKind(line, "event") && line.value("name", "") == "guide_end") guideEnded = true;
    if (IsKind(line, "turn")) {
      p.lastTurn = line;
      if (guideEnded) ++p.turnsAfterGuide;
    }
    p.over |= IsKind(line, "gameover");
  }
  return p;
}

// Turns of normal play before a kill: the guided game's last board is below
// the rows that normal play keeps, and a game resumed from it tops it up
// first.
constexpr int kSettledTurns = 3;

// Resumes the killed run's profile and checks its first turn against the
// last settled turn of the killed run's trace: the same turn, or, when the
// kill came once the turn under way had saved its result, one slide further
// on with no lower score. True for the same turn.
bool ResumesTheLastSettledTurn(const std::string& runDir, const WatchedRun& run) {
  const Progress progress = ProgressOf(run.Lines());
  if (!progress.lastTurn) {
    ADD_FAILURE() << "no settled turn before the kill";
    return false;
  }
  const json& settled = *progress.lastTurn;
  std::string log;
  const auto resumed = ResumeOnce(runDir, log);
  if (!resumed) {
    ADD_FAILURE() << "the resumed run failed: " << log;
    return false;
  }
  if ((*resumed)["slides"] == settled["slides"].get<int>() + 1) {
    EXPECT_GE((*resumed)["score"].get<int>(), settled["score"].get<int>());
    return false;
  }
  for (const char* field : {"board", "score", "best", "level", "slides"})
    EXPECT_EQ((*resumed)[field], settled[field]) << field;
  return true;
}

using Clock = std::chrono::steady_clock;
bool Within(Clock::time_point start) { return Clock::now() - start < std::chrono::duration<double>(kRunSeconds); }

TEST_F(AcceptanceTest, KillingTheGameMidTurnResumesTheLastSettledTurn) {
  const KillPoint points[] = {{"sound", "name", "userMove"}, {"effect", "op", "ShowScoreEff"}};
  // Twenty seconds of game time after a slide's fall begins and after each
  // scoring: the game sits in the turn, tracing and saving nothing, long
  // enough that freezing it right after a kill point mostly finds it still
  // there. When it does not, it goes on to the next turn.
  const std::vector<std::string> slowTurns = {"--tunable", "DownAnimTime=20", "--tunable", "DownEndWaitTime=20"};
  // A turn saves its result at its end before it traces the save: one that
  // traced nothing between the kill point and its save could be frozen with
  // its result stored. That kill resumes one turn further on and proves
  // nothing; another run follows.
  constexpr int kTries = 3;
  int attempt = 0;
  for (const KillPoint& point : points) {
    bool proven = false;
    for (int tries = 0; tries < kTries && !proven; ++tries, ++attempt) {
      SCOPED_TRACE(std::string("killed after ") + point.value + ", attempt " + std::to_string(attempt));
      const std::string runDir = dir + "/run" + std::to_string(attempt);
      std::filesystem::create_directories(runDir + "/data");
      WatchedRun run(runDir, std::to_string(11 + attempt), slowTurns);
      ASSERT_TRUE(run.Started());
      bool killed = false;
      for (const auto start = Clock::now(); !killed && Within(start) && run.Read();) {
        const Progress progress = ProgressOf(run.Lines());
        if (progress.over) break;  // no game in progress to resume
        if (progress.turnsAfterGuide < kSettledTurns || !point.Matches(run.Lines().back())) continue;
        ASSERT_TRUE(run.Freeze()) << run.Log();
        if (point.Matches(run.Lines().back())) {
          ASSERT_TRUE(run.Kill()) << run.Log();
          killed = true;
        } else {
          run.Resume();
        }
      }
      ASSERT_TRUE(killed) << "the game ended before it could be killed after " << point.value << ": " << run.Log();
      proven = ResumesTheLastSettledTurn(runDir, run);
    }
    EXPECT_TRUE(proven) << "no kill after " << point.value << " resumed the turn before it";
  }
}

TEST_F(AcceptanceTest, KillingTheGameAtAnyMomentLeavesAStoreThatResumes) {
  // Kills wherever the game has got to, a little further on each time:
  // inside a turn, at its save, between turns. The game is never more than
  // the trace pipe's page ahead of the lines read.
  constexpr int kMoments = 5;
  constexpr int kLinesApart = 8;
  for (int moment = 0; moment < kMoments; ++moment) {
    SCOPED_TRACE("moment " + std::to_string(moment));
    const std::string runDir = dir + "/moment" + std::to_string(moment);
    std::filesystem::create_directories(runDir + "/data");
    WatchedRun run(runDir, "11", {});
    ASSERT_TRUE(run.Started());
    std::size_t killAt = 0;  // the number of lines read at which to kill
    bool over = false;
    for (const auto start = Clock::now(); Within(start) && run.Read();) {
      const Progress progress = ProgressOf(run.Lines());
      over = progress.over;
      if (over) break;
      if (killAt == 0 && progress.turnsAfterGuide >= kSettledTurns) killAt = run.Lines().size() + moment * kLinesApart;
      if (killAt != 0 && run.Lines().size() >= killAt) break;
    }
    ASSERT_FALSE(over) << "the game ended before the kill";
    ASSERT_TRUE(run.Kill()) << "the game ended before the kill: " << run.Log();
    ResumesTheLastSettledTurn(runDir, run);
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
