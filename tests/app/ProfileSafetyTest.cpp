// What the real program does with the player's profile when things go
// wrong around it: a quit in the middle of a turn, a signal, a save that
// cannot be made, a second game on the same folder, and profiles that are
// damaged, foreign or out of range. Nothing may crash, hang or lose a game.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Process.h"
#include "ProgramFixture.h"
#include "StoredGame.h"
#include "Screenshot.h"
#include "store/SqliteHandle.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;
using nlohmann::json;
namespace fs = std::filesystem;

// The guided game's first slide: it clears the bottom row.
constexpr const char* kGuidedSlide = "11 2\n";

// Gives the tests one data folder under dir, a scripted run on it and a look at the stored profile
// through the sqlite3 tool, so that what was saved is checked without the game's own loading code.
class ProfileSafetyTest : public ProgramFixture {
 public:
  std::string Data() const { return dir + "/data"; }
  std::string Db() const { return Data() + "/profile.sqlite"; }
  std::string Moves() const {
    // The temporary stream is closed at the end of this statement, so the moves are on disk before
    // the game starts.
    std::ofstream(dir + "/moves.txt") << kGuidedSlide;
    return dir + "/moves.txt";
  }
  // A scripted headless run of the guided slide, without the loader's wait.
  Child Play(const std::vector<std::string>& extra, const std::string& log) const {
    std::vector<std::string> argv = {GEMGLIDE_PROGRAM, "--headless", "--seed", "5", "--moves", Moves(), "--until-idle",
                                     "--data-dir", Data()};
    // The extra arguments go last, after the common ones, so each test adds just its trace,
    // screenshot or frame count.
    argv.insert(argv.end(), extra.begin(), extra.end());
    return Spawn(argv, {{"GEMGLIDE_LOAD_TIME", "0"}}, dir + "/" + log);
  }
  // Every key of the stored profile with its value as text.
  std::map<std::string, std::string> Stored() const {
    std::map<std::string, std::string> values;
    const auto out = RunTool({"sqlite3", "-json", Db(), "SELECT key, value FROM preferences"}, dir + "/read.log");
    // The tool prints nothing when there are no rows, and parsing empty text would throw. A failed
    // read, such as a missing table, gives an empty map as well.
    if (!out || out->empty()) return values;
    // dump keeps the JSON form: the number 1200 becomes 1200, while a text value keeps its quotes
    // and escapes. StoredTurn relies on this.
    for (const json& row : json::parse(*out)) values[row["key"]] = row["value"].dump();
    return values;
  }
  // True when the tool succeeded; its complaints are in sql.log. The tool creates the database if
  // there is none, but not the folder.
  bool Sql(const std::string& sql) const { return RunTool({"sqlite3", Db(), sql}, dir + "/sql.log").has_value(); }
};

// The (score, board) of each settled turn of a trace.
using Settled = std::set<std::pair<std::string, std::string>>;
// Score and board are kept as a pair, so a new score stored with an old board matches no turn.
// Equal turns fall together in the set.
Settled SettledTurns(const std::vector<json>& trace) {
  Settled turns;
  for (const json& line : trace) {
    if (IsKind(line, "turn")) turns.emplace(line["score"].dump(), line["board"].dump());
  }
  return turns;
}

// The stored (score, board), as the trace writes them.
std::pair<std::string, std::string> StoredTurn(const std::map<std::string, std::string>& stored) {
  const auto score = stored.find("SCORE_CUR");
  const auto board = stored.find("BLOCKS_DATA");
  // The board is JSON text inside a JSON string: the first parse takes off the quoting, the second
  // reads the board, and dump writes it in the same compact form as the trace. A missing key gives
  // "", which no dumped value equals.
  return {score == stored.end() ? "" : score->second,
          board == stored.end() ? "" : json::parse(json::parse(board->second).get<std::string>()).dump()};
}

// One whole run gives the settled turns and their times. The same seed and moves are then run
// again and cut short at twelve frames in between, and each time the store must hold one of those
// turns, score and board together.
TEST_F(ProfileSafetyTest, AQuitAtAnyMomentOfATurnStoresOneSettledTurn) {
  Child whole = Play({"--trace", dir + "/whole.jsonl"}, "whole.log");
  ASSERT_EQ(WaitExit(whole, kRunSeconds), 0) << ReadFile(whole.outPath);
  const auto trace = ReadTrace(dir + "/whole.jsonl");
  std::vector<double> turnTimes;
  for (const json& line : trace) {
    if (IsKind(line, "turn")) turnTimes.push_back(line["t"].get<double>());
  }
  // An assertion, because both times are read by index below.
  ASSERT_EQ(turnTimes.size(), 2u) << "the start's settled turn and the slide's";
  const Settled settled = SettledTurns(trace);
  // The two turns must differ, or the comparison in the loop could not tell them apart.
  ASSERT_EQ(settled.size(), 2u);
  // From just after the first settled turn to just before the slide's turn
  // settles: the slide's drag, its fall, its clear, its scoring, the rise.
  const int first = static_cast<int>(std::lround(turnTimes[0] * 60)) + 1;
  // Times are in seconds and 60 frames make one. Turns at 0.5 and 2.0 seconds give first 31 and
  // last 120.
  const int last = static_cast<int>(std::lround(turnTimes[1] * 60));
  constexpr int kMoments = 12;
  for (int i = 0; i < kMoments; ++i) {
    // Dividing by kMoments - 1 makes both ends count: from 31 to 120, i = 0 gives 31, i = 1 gives
    // 39 and i = 11 gives 120. The product comes before the division, or the fraction would be cut
    // to 0 until the last step.
    const int frames = first + (last - first) * i / (kMoments - 1);
    SCOPED_TRACE("quit after frame " + std::to_string(frames));
    // Each run starts without a profile, as the whole run did, so its frames match the traced
    // times.
    fs::remove_all(Data());
    Child quit = Play({"--frames", std::to_string(frames)}, "quit.log");
    ASSERT_EQ(WaitExit(quit, kRunSeconds), 0) << ReadFile(quit.outPath);
    const auto stored = StoredTurn(Stored());
    // Either turn will do, since the exact frame at which the second one is stored is not what is
    // tested.
    EXPECT_EQ(settled.count(stored), 1u) << "score " << stored.first << ", board " << stored.second;
  }
}

TEST_F(ProfileSafetyTest, TermAndIntSaveAndEndAHeadlessRunCleanly) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    fs::remove_all(Data());
    const std::string trace = dir + "/signal.jsonl";
    // The trace of the first signal must go, or the wait below would find its turns before the
    // second game has started.
    fs::remove(trace);
    // So many games keep the run busy until the signal arrives; the test does not wait for them to
    // finish.
    Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "3", "--autoplay", "--games", "100000", "--trace",
                        trace, "--data-dir", Data()},
                       {{"GEMGLIDE_LOAD_TIME", "0"}}, dir + "/signal.log");
    // Once a turn is in the trace, the game is under way and there is a settled turn to store.
    ASSERT_TRUE(WaitForText(trace, "\"kind\":\"turn\"", kRunSeconds)) << ReadFile(game.outPath);
    ::kill(game.pid, signal);
    // A game ended by the signal itself would give 143 or 130 here, so 0 shows that it caught the
    // signal and left in order.
    EXPECT_EQ(WaitExit(game, kRunSeconds), 0) << ReadFile(game.outPath);
    const auto lines = ReadTrace(trace);
    ASSERT_FALSE(lines.empty());
    // The save has to be the last thing traced, and to have worked.
    EXPECT_TRUE(IsKind(lines.back(), "flush") && lines.back()["ok"] == true) << lines.back();
    // The signal falls at no fixed moment, so the stored turn may be any one the trace has
    // settled.
    EXPECT_EQ(SettledTurns(lines).count(StoredTurn(Stored())), 1u);
  }
}

TEST_F(ProfileSafetyTest, AFailedSaveIsToldOnceOnScreenAndFailsTheHeadlessRun) {
  // This run makes the database, so that there is a profile of the game's own to lock.
  Child first = Spawn({GEMGLIDE_PROGRAM, "--headless", "--frames", "5", "--data-dir", Data()}, {}, dir + "/first.log");
  ASSERT_EQ(WaitExit(first, kRunSeconds), 0) << ReadFile(first.outPath);
  std::string error;
  SqliteConnection other = OpenSqlite(Db(), &error);
  // IMMEDIATE takes the write lock now; a plain BEGIN would wait for the first write and leave the
  // game free to save.
  ASSERT_TRUE(other) << error;
  // Another program holds the write lock for the whole run.
  ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string shot = dir + "/locked.png";
  Child locked = Play({"--trace", dir + "/locked.jsonl", "--screenshot", shot}, "locked.log");
  EXPECT_EQ(WaitExit(locked, kRunSeconds), 1);
  EXPECT_NE(ReadFile(locked.outPath).find("the last save failed (another program is using the profile)"),
            std::string::npos)
      << ReadFile(locked.outPath);
  // Notices and failed saves are counted apart, because many failures must lead to a single
  // notice.
  int notices = 0, failedFlushes = 0;
  for (const json& line : ReadTrace(dir + "/locked.jsonl")) {
    if (IsKind(line, "notice")) {
      ++notices;
      EXPECT_EQ(line["text"], "Progress cannot be saved: another program is using the profile.");
    }
    if (IsKind(line, "flush")) {
      EXPECT_EQ(line["ok"], false);
      EXPECT_EQ(line["problem"], "another program is using the profile");
      ++failedFlushes;
    }
  }
  EXPECT_EQ(notices, 1) << "once, however many saves fail";
  // With just one failed save, a single notice would prove nothing about repeats.
  EXPECT_GT(failedFlushes, 1);
  const auto lockedColors = Analyse(shot);
  ASSERT_TRUE(lockedColors);
  EXPECT_GT(lockedColors->goldFoot, 200) << "the notice's headline at the foot of the screen";

  // Once the other program lets go, the same run saves and says nothing.
  ASSERT_EQ(sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  other.reset();
  Child freed = Play({"--trace", dir + "/freed.jsonl", "--screenshot", shot}, "freed.log");
  EXPECT_EQ(WaitExit(freed, kRunSeconds), 0) << ReadFile(freed.outPath);
  for (const json& line : ReadTrace(dir + "/freed.jsonl")) EXPECT_FALSE(IsKind(line, "notice")) << line;
  const auto freedColors = Analyse(shot);
  ASSERT_TRUE(freedColors);
  // The same run without the notice has none of this colour there, so the count above came from
  // the notice.
  EXPECT_EQ(freedColors->goldFoot, 0);
}

// True once another process holds the data folder's lock.
bool FolderLockHeld(const std::string& folder) {
  // Opened without O_CREAT, so the look does not make the lock file itself; a file that is not
  // there yet counts as not held.
  const int fd = ::open((folder + "/gemglide.lock").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // flock locks belong to the open file, so this new descriptor competes with the game's. LOCK_NB
  // makes a held lock fail at once where it would otherwise wait.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);  // lets go at once when it did get the lock
  return held;
}

TEST_F(ProfileSafetyTest, ASecondGameOnTheSameDataFolderIsRefused) {
  const std::string queue = Data() + "/es.dat";
  // Stored before any game runs, so that the dump further down has something to read while the
  // folder is locked.
  ASSERT_TRUE(RunTool({GEMGLIDE_PROGRAM, "queue", "append", queue, "kept"}, dir + "/append.log"));
  // The frame count is far more than the test needs: this game has to be alive, holding the lock,
  // until it is killed below.
  Child running = Spawn({GEMGLIDE_PROGRAM, "--headless", "--frames", "1000000000", "--data-dir", Data()}, {},
                        dir + "/running.log");
  // 3000 looks 10 ms apart wait about 30 seconds for the game to take the lock.
  for (int i = 0; i < 3000 && !FolderLockHeld(Data()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(FolderLockHeld(Data())) << ReadFile(running.outPath);

  XServer x(dir + "/xvfb.log");
  struct Second {
    const char* name;
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;
  };
  std::vector<Second> seconds = {{"headless", {GEMGLIDE_PROGRAM, "--headless", "--frames", "10"}, {}}};
  // Without an X server the window case is left out and the headless one still runs.
  if (x.Ok()) seconds.push_back({"window", {GEMGLIDE_PROGRAM, "--frames", "10"}, WindowEnv(x.display)});
  for (Second& second : seconds) {
    SCOPED_TRACE(second.name);
    // The folder is named through the environment here and by --data-dir in the first game; both
    // must lead to the same lock.
    second.env["GEMGLIDE_DATA_DIR"] = Data();
    Child refused = Spawn(second.argv, second.env, dir + "/second.log");
    EXPECT_EQ(WaitExit(refused, kRunSeconds), 1);
    const std::string said = ReadFile(refused.outPath);
    EXPECT_NE(said.find("is already using the data folder \"" + Data() + "\""), std::string::npos) << said;
    // The refusal has to name the process that holds the folder, so the player can find it.
    EXPECT_NE(said.find(std::to_string(running.pid)), std::string::npos) << said;
  }
  // A command that only reads still runs.
  const auto dump = RunTool({GEMGLIDE_PROGRAM, "queue", "dump", queue}, dir + "/dump.log");
  ASSERT_TRUE(dump) << ReadFile(dir + "/dump.log");
  EXPECT_EQ(*dump, "kept\n");

  // A game that was killed keeps no one out.
  ::kill(running.pid, SIGKILL);
  // Reaps the killed game, so it is gone before the next one starts. The kernel drops a flock lock
  // when its holder's descriptors close, even after SIGKILL, and the lock file left behind does
  // not count as a lock.
  WaitExit(running, kRunSeconds);
  Child again = Spawn({GEMGLIDE_PROGRAM, "--headless", "--frames", "10", "--data-dir", Data()}, {}, dir + "/again.log");
  EXPECT_EQ(WaitExit(again, kRunSeconds), 0) << ReadFile(again.outPath);
}

std::string ReadBytes(const std::string& path) {
  // Binary mode and a full read keep every byte, as the comparison with the moved file needs.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The files moved aside next to the profile.
std::vector<std::string> MovedAside(const std::string& data) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    // SQLite may keep -wal and -shm files beside a database. They are skipped, so one moved
    // profile counts as one.
    if (name.rfind("profile.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      files.push_back(entry.path().string());
    }
  }
  return files;
}

// A settled board of the stored form: two blocks on the bottom row.
const std::string kBoard = [] {
  json board = json::array();
  // 80 records is the length the board check asks for, as the message in the last case shows; two
  // of them are then filled in.
  for (int i = 0; i < 80; ++i) board.push_back({0, 0, 0, 0, 0, 0});
  board[0] = {2, 1, 0, 0, 0, 0};
  board[4] = {3, 2, 4, 0, 0, 0};
  return board.dump();
}();

// The cases that use this table get past the check of its shape, so what they test is the values
// in the rows.
constexpr const char* kTable =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
    " value NOT NULL) WITHOUT ROWID; PRAGMA user_version = 1;";

TEST_F(ProfileSafetyTest, DamagedForeignAndOutOfRangeProfiles) {
  struct Case {
    const char* name;
    // A std::function, because one of the cases captures its SQL text while the others capture
    // nothing.
    std::function<bool(const ProfileSafetyTest&)> make;  // writes the profile
    bool movedAside;
    const char* said;  // part of what the run prints, or ""
  };
  // 2147483647 is the largest 32-bit int and the date is the smallest 64-bit one, so a single step
  // further would overflow. The board is a valid one, which leaves the numbers as what is wrong
  // with this profile.
  const std::string outOfRange =
      std::string(kTable) +
      "INSERT INTO preferences VALUES ('GUIDE', 'string', '{\"end\":true,\"step\":4}');"
      "INSERT INTO preferences VALUES ('SCORE_CUR', 'int', 2147483647);"
      "INSERT INTO preferences VALUES ('SCORE_BEST', 'int', 2147483647);"
      "INSERT INTO preferences VALUES ('GAME_STATUS', 'string',"
      " '{\"SlideNumber\":2147483647,\"DWAD_REMAINING_STEP\":2147483647,\"TotalBlockCount\":2147483647}');"
      "INSERT INTO preferences VALUES ('LOGIN', 'string',"
      " '{\"_firstDateTime\":-9223372036854775808,\"dayNum\":3,\"dayTimeStamp\":0}');"
      "INSERT INTO preferences VALUES ('BLOCKS_DATA', 'string', '" + kBoard + "');";
  // The order matters: the row with a NULL type is used again after the loop as cases[3].
  const Case cases[] = {
      {"not a database",
       [](const ProfileSafetyTest& t) {
         // Plain text without SQLite's file header, so it cannot be opened as a database.
         std::ofstream(t.Db()) << "scribbled over by another program, not a database at all";
         return true;
       },
       true, "moved it to"},
      {"another program's database",
       [](const ProfileSafetyTest& t) { return t.Sql("CREATE TABLE accounts (name TEXT, balance INT);"
                                                     "INSERT INTO accounts VALUES ('kept', 5);"); },
       true, "another program's database"},
      {"a preferences table without a key",
       [](const ProfileSafetyTest& t) { return t.Sql("CREATE TABLE preferences (key TEXT, type TEXT, value);"
                                                     "INSERT INTO preferences VALUES ('SCORE_BEST', 'int', 5);"); },
       true, "not of this game's shape"},
      {"a row with a NULL type",
       [](const ProfileSafetyTest& t) {
         // This table lacks the NOT NULL and CHECK rules of kTable, which would refuse the NULL
         // type on insertion.
         return t.Sql("CREATE TABLE preferences (key TEXT PRIMARY KEY, type TEXT, value) WITHOUT ROWID;"
                      "INSERT INTO preferences VALUES ('SCORE_BEST', NULL, 5);");
       },
       false, "does not match the schema"},
      {"numbers at the ends of their range", [outOfRange](const ProfileSafetyTest& t) { return t.Sql(outOfRange); },
       false, "is out of range"},
      {"a board that fails validation",
       [](const ProfileSafetyTest& t) {
         // Well-formed JSON, but with one record of three numbers where the board needs 80, so it
         // passes the parser and fails the board check.
         return t.Sql(std::string(kTable) + "INSERT INTO preferences VALUES ('BLOCKS_DATA', 'string', '[[1,2,3]]');");
       },
       false, "the stored board (BLOCKS_DATA) cannot be resumed: board: expected an array of 80 records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Data());
    // The profile is written before the game has run, and neither the stream nor the sqlite3 tool
    // makes a missing folder.
    fs::create_directories(Data());
    ASSERT_TRUE(c.make(*this)) << ReadFile(dir + "/sql.log");
    // Read before the game starts, since the game may move or rewrite the file.
    const std::string before = ReadBytes(Db());
    Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--seed", "3", "--autoplay", "--games", "1", "--data-dir",
                        Data()},
                       {{"GEMGLIDE_LOAD_TIME", "0"}}, dir + "/game.log");
    EXPECT_EQ(WaitExit(game, kRunSeconds), 0) << ReadFile(game.outPath);
    EXPECT_NE(ReadFile(game.outPath).find(c.said), std::string::npos) << ReadFile(game.outPath);
    const auto aside = MovedAside(Data());
    if (c.movedAside) {
      ASSERT_EQ(aside.size(), 1u);
      // Compared inside EXPECT_TRUE, so a failure does not print the raw bytes of a database.
      EXPECT_TRUE(ReadBytes(aside[0]) == before) << "moved aside exactly as it was";
    } else {
      EXPECT_TRUE(aside.empty());
    }
    EXPECT_FALSE(Stored().empty()) << "the game saved a profile of its own";
  }
  // The row that did not match is still in the file.
  fs::remove_all(Data());
  // The loop emptied the folder for each later case, so this profile is made again to look at its
  // rows after a run.
  fs::create_directories(Data());
  ASSERT_TRUE(cases[3].make(*this));
  Child game = Spawn({GEMGLIDE_PROGRAM, "--headless", "--frames", "10", "--data-dir", Data()}, {}, dir + "/kept.log");
  ASSERT_EQ(WaitExit(game, kRunSeconds), 0) << ReadFile(game.outPath);
  const auto kept = RunTool({"sqlite3", Db(), "SELECT count(*) FROM preferences WHERE type IS NULL"}, dir + "/k.log");
  ASSERT_TRUE(kept);
  // One row with a NULL type went in, and the game's own saving must neither delete nor change it.
  EXPECT_EQ(*kept, "1\n");
}

TEST_F(ProfileSafetyTest, AProfileThePlayerMayNotReadStopsStartUpAndStaysPut) {
  // Root reads every file: the game then runs as "nobody".
  std::vector<std::string> runAs;
  // Permission bits do not hold root back, so under root the unreadable profile would be read and
  // the test would show nothing. Any other user runs the game directly.
  if (::geteuid() == 0) runAs = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  // Run as the present user, to make the database and lock file whose permissions are changed
  // next.
  Child first = Spawn({GEMGLIDE_PROGRAM, "--headless", "--frames", "5", "--data-dir", Data()}, {}, dir + "/first.log");
  ASSERT_EQ(WaitExit(first, kRunSeconds), 0) << ReadFile(first.outPath);
  // Folder and lock file are opened to everyone, so the profile itself is the one thing barred. It
  // also means the game could rename files here, which gives the check that nothing was moved its
  // meaning.
  fs::permissions(Data(), fs::perms::all);
  fs::permissions(Data() + "/gemglide.lock", fs::perms::all);
  fs::permissions(Db(), fs::perms::none);
  // Counts the folder's entries before the run; the same count afterwards shows that no file was
  // added or removed.
  const std::size_t files = std::distance(fs::directory_iterator(Data()), fs::directory_iterator());
  std::vector<std::string> argv = runAs;
  for (const std::string& arg : {std::string(GEMGLIDE_PROGRAM), std::string("--headless"), std::string("--frames"),
                                 std::string("10"), std::string("--data-dir"), Data()}) {
    argv.push_back(arg);
  }
  Child game = Spawn(argv, {}, dir + "/game.log");
  const auto status = WaitExit(game, kRunSeconds);
  const std::string said = ReadFile(game.outPath);
  // setpriv names itself when it cannot switch user. The game has not run then, so this has to
  // come before the checks on its status and output.
  if (!runAs.empty() && said.find("setpriv") != std::string::npos) GTEST_SKIP() << "cannot run as nobody: " << said;
  // A game that hangs gives nullopt, which does not equal 1, so a timeout fails here too.
  EXPECT_EQ(status, 1) << said;
  EXPECT_NE(said.find("no permission to read " + Db()), std::string::npos) << said;
  EXPECT_TRUE(MovedAside(Data()).empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(Data()), fs::directory_iterator()), static_cast<long>(files));
}

}  // namespace
}  // namespace gemglide
