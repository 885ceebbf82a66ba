// The scripted headless run as players who script and balance testers use
// it: moves from a file, a trace of what happened, clear errors.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "RunProgram.h"
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using gemglide::test::ProgramRun;
using gemglide::test::RunProgram;

// Gives each test its own folder, named after the process and the test so that parallel runs do
// not share files. A test writes moves.txt, runs the program to its end and only then reads
// trace.jsonl back.
class ScriptedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gemglide-scripted-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // These arguments pass through the shell unquoted, so the temporary path must hold no spaces or
  // shell characters.
  std::string Common() const {
    return "--headless --seed 5 --data-dir " + (dir / "data").string() + " --trace " + (dir / "trace.jsonl").string();
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the program is started. A second call replaces the earlier moves.
  void WriteMoves(const std::string& text) const { std::ofstream(dir / "moves.txt") << text; }
  // Returns the records of one kind in file order. A trace that does not exist gives an empty
  // vector, while a half-written line would make parse throw, so call this after the program has
  // ended.
  std::vector<nlohmann::json> Trace(const std::string& kind) const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == kind) lines.push_back(j);
    }
    return lines;
  }
  fs::path dir;
};

TEST_F(ScriptedRunTest, TheGuidedOpeningPlaysFromAMovesFile) {
  WriteMoves("# the first guided slide\n11 2\n");
  const ProgramRun run = RunProgram(Common() + " --moves " + (dir / "moves.txt").string() + " --until-idle");
  ASSERT_EQ(run.status, 0) << run.output;
  const auto turns = Trace("turn");
  // An assertion that stops the test, because back() on an empty vector below would be undefined.
  ASSERT_GE(turns.size(), 2u);
  EXPECT_EQ(turns.back()["slides"], 1);
  EXPECT_GT(turns.back()["score"].get<int>(), 0);  // the slide cleared the bottom row
  EXPECT_FALSE(Trace("flush").empty());
  EXPECT_TRUE(fs::exists(dir / "data" / "profile.sqlite"));
}

TEST_F(ScriptedRunTest, ACommandThatCannotBePerformedNamesItsLine) {
  WriteMoves("11 2\n\n# nothing stands at cell 70\n70 1\n");
  const ProgramRun run = RunProgram(Common() + " --moves " + (dir / "moves.txt").string());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("line 4"), std::string::npos) << run.output;
  // A button that is nowhere on screen.
  WriteMoves("press copy\n");
  const ProgramRun press = RunProgram(Common() + " --moves " + (dir / "moves.txt").string());
  EXPECT_EQ(press.status, 1) << press.output;
  EXPECT_NE(press.output.find("line 1 (\"press copy\"): no button \"copy\""), std::string::npos) << press.output;
}

TEST_F(ScriptedRunTest, AMalformedMovesFileIsRefusedBeforeTheGameStarts) {
  WriteMoves("11 2\nslide left\n");
  const ProgramRun run = RunProgram(Common() + " --moves " + (dir / "moves.txt").string());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("moves.txt:2"), std::string::npos) << run.output;
  const ProgramRun missing = RunProgram(Common() + " --moves " + (dir / "none.txt").string());
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_NE(missing.output.find("none.txt"), std::string::npos) << missing.output;
  fs::create_directories(dir / "folder");
  const ProgramRun folder = RunProgram(Common() + " --moves " + (dir / "folder").string());
  EXPECT_EQ(folder.status, 1) << folder.output;
  EXPECT_NE(folder.output.find("\"" + (dir / "folder").string() + "\" is a folder"), std::string::npos) << folder.output;
  // A device that never ends a line is cut off at the first line's limit.
  const ProgramRun zero = RunProgram(Common() + " --moves /dev/zero");
  EXPECT_EQ(zero.status, 1) << zero.output;
  EXPECT_NE(zero.output.find("/dev/zero:1: the line is longer than"), std::string::npos) << zero.output;
}

TEST_F(ScriptedRunTest, AutoplayPlaysWholeGamesAndAgain) {
  const ProgramRun run = RunProgram(Common() + " --autoplay --games 2");
  ASSERT_EQ(run.status, 0) << run.output;
  const auto overs = Trace("gameover");
  ASSERT_EQ(overs.size(), 2u);
  for (const auto& over : overs) {
    EXPECT_GE(over["stars"].get<int>(), 1);
    // The best score must already include the game that has just ended, so it can equal the score
    // but not be below it.
    EXPECT_GE(over["best"].get<int>(), over["score"].get<int>());
  }
  bool openedAgain = false;
  // Both keys must be present in each dialog record, since operator[] on a const json object does
  // not add a missing one. One closed GameOverDialog is enough.
  for (const auto& d : Trace("dialog")) openedAgain |= d["name"] == "GameOverDialog" && d["action"] == "close";
  EXPECT_TRUE(openedAgain);
}

}  // namespace
