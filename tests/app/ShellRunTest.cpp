// The consent dialog and the upgrade windows in real runs of the program:
// headless runs are never stopped by them unless asked to, and a script
// answers them with "press NAME".
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunProgram.h"

namespace {

namespace fs = std::filesystem;
using gemglide::test::ProgramRun;
using gemglide::test::RunProgram;

// Runs the program with settings passed through the environment, which the child started by popen
// inherits from this process. The data folder lasts for the whole test, so what one run stores is
// seen by the next.
class ShellRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("gemglide-shellrun-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    setenv("GEMGLIDE_LOAD_TIME", "0", 1);
  }
  void TearDown() override {
    // The variables belong to the test process, so any left set would reach later tests. Unsetting
    // one that was never set does no harm.
    for (const char* name : {"GEMGLIDE_LOAD_TIME", "GEMGLIDE_CONSENT", "GEMGLIDE_CONSENT_TEST"}) unsetenv(name);
    fs::remove_all(dir);
  }
  ProgramRun Run(const std::string& moves, const std::string& extra) {
    // Without this, a run that stops before writing its trace would leave Dialogs reading the
    // previous run's records.
    fs::remove(dir / "trace.jsonl");
    std::ofstream(dir / "moves.txt") << moves;
    return RunProgram("--headless --seed 3 --data-dir " + (dir / "data").string() + " --trace " +
                      (dir / "trace.jsonl").string() + " --moves " + (dir / "moves.txt").string() + " " + extra);
  }
  // Lists dialog events in trace order as "name action", so a test can compare the whole sequence
  // at once.
  std::vector<std::string> Dialogs() const {
    std::vector<std::string> seen;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line);
      if (j["kind"] == "dialog") seen.push_back(j["name"].get<std::string>() + " " + j["action"].get<std::string>());
    }
    return seen;
  }
  fs::path dir;
};

TEST_F(ShellRunTest, ConsentIsAskedOnlyWhenAskedForAndTheAnswerIsKept) {
  // Headless: no question, and nothing stored for the player.
  ProgramRun run = Run("", "--until-idle");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(Dialogs().empty());

  setenv("GEMGLIDE_CONSENT", "ask", 1);
  // The moves file is empty and autoplay does not answer the dialog, so the run ends with an error
  // instead of waiting.
  run = Run("", "--autoplay");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the ConsentDialog waits for a scripted \"press\""), std::string::npos) << run.output;

  run = Run("11 2\n", "");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("line 1 (\"11 2\"): the ConsentDialog is open"), std::string::npos) << run.output;

  // The two failed runs before this one stored no answer, so the question still opens here. The
  // move after the press shows that play goes on once it is answered.
  run = Run("press deny\n11 2\n", "--until-idle");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{"ConsentDialog open", "ConsentDialog close"}));

  // The answer is kept: the next launch asks nothing ...
  run = Run("", "--until-idle");
  ASSERT_EQ(run.status, 0) << run.output;
  // GEMGLIDE_CONSENT is still "ask" here, so the silence comes from the answer kept in the data
  // folder.
  EXPECT_TRUE(Dialogs().empty());
  // ... unless the consent test mode forgets it at the start.
  setenv("GEMGLIDE_CONSENT_TEST", "1", 1);
  run = Run("press allow\n", "--until-idle");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{"ConsentDialog open", "ConsentDialog close"}));

  setenv("GEMGLIDE_CONSENT", "perhaps", 1);
  run = Run("", "--until-idle");
  // An unknown value is reported but does not stop the run.
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("GEMGLIDE_CONSENT: not \"ask\", \"allow\" or \"deny\": \"perhaps\""), std::string::npos);
}

TEST_F(ShellRunTest, TheUpgradeWindowsCanBeShownAndAnswered) {
  ProgramRun run = Run("press later\n", "--show-upgrade recommend");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no button \"later\""), std::string::npos) << run.output;

  run = Run("press ok\npress cancel\n11 2\n", "--show-upgrade recommend --until-idle");
  ASSERT_EQ(run.status, 0) << run.output;
  // A press without its button fails the run, as above, so the window must stay open after ok for
  // cancel to be found. Hence two presses but a single close.
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{"upgradewindow2 open", "upgradewindow2 close"}));

  // With the shipped settings any date from 2024 on needs the update.
  run = Run("", "--show-upgrade popup --until-idle");
  ASSERT_EQ(run.status, 0) << run.output;
  // No close follows: the window is still open when the run ends, and that counts as success.
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"upgradewindow1 open"});

  // A bad option value exits with 2, whereas a script that cannot be carried out exits with 1.
  EXPECT_EQ(RunProgram("--headless --frames 1 --show-upgrade sometimes").status, 2);
}

}  // namespace
