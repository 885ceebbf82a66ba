// Runs the real program headless the way a maintainer would and checks how
// start-up reports a data folder or a table it cannot use.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "RunProgram.h"

namespace {

namespace fs = std::filesystem;
using gemglide::test::ProgramRun;
using gemglide::test::RunProgram;

// Long enough for the loader screen (1.5 s) and the tables behind it.
constexpr const char* kHeadless = "--headless --frames 200";

class StartupErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = fs::temp_directory_path() /
             ("gemglide-program-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(assets);
    fs::copy(fs::path(GEMGLIDE_ASSETS_DIR) / "data", assets / "data");
  }
  void TearDown() override { fs::remove_all(assets); }
  // The tables, and a profile of its own so that no test touches the
  // player's real data folder.
  std::string AssetsArg() const {
    return std::string(kHeadless) + " --assets-dir " + assets.string() + " --data-dir " + DataDir().string();
  }
  fs::path DataDir() const { return assets / "profile"; }
  fs::path assets;
};

TEST_F(StartupErrorsTest, StartsWithTheShippedTablesQuietlyAndLogsToItsFile) {
  // A normal run prints nothing; what it loaded is in the log file.
  const ProgramRun run = RunProgram(AssetsArg());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(fs::exists(DataDir() / "profile.sqlite"));
  std::ifstream log(DataDir() / "gemglide.log");
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find("levels"), std::string::npos) << logged;

  const ProgramRun verbose = RunProgram(AssetsArg() + " --verbose");
  EXPECT_EQ(verbose.status, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("levels"), std::string::npos) << verbose.output;
}

TEST_F(StartupErrorsTest, AnUnusableDataFolderStopsStartUpNamingIt) {
  std::ofstream(assets / "file") << "x";
  // No one, not even root, can make folders inside /proc/1 or below a file.
  for (const fs::path& folder : {fs::path("/proc/1/gemglide"), assets / "file" / "gemglide"}) {
    const ProgramRun run =
        RunProgram(std::string(kHeadless) + " --assets-dir " + assets.string() + " --data-dir " + folder.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("\"" + folder.string() + "\""), std::string::npos) << run.output;
  }
}

TEST_F(StartupErrorsTest, ADamagedTableStopsStartUpNamingIt) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;  // nullptr: remove the file
    const char* messagePart;
  };
  const Case cases[] = {
      {"missing", "data_hangNumByScore.json", nullptr, "asset \"data_hangNumByScore\""},
      {"not JSON", "data_level_1.json", "{ level", "not valid JSON at byte"},
      {"data not an array", "data_unitScore.json", "{\"data\": \"none\"}", "\"data\" is not an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(assets / "data");
    fs::copy(fs::path(GEMGLIDE_ASSETS_DIR) / "data", assets / "data");
    const fs::path file = assets / "data" / c.file;
    if (c.text) std::ofstream(file) << c.text;
    else fs::remove(file);
    const ProgramRun run = RunProgram(AssetsArg());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.messagePart), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(file.string()), std::string::npos) << run.output;
  }
}

TEST_F(StartupErrorsTest, HelpAndVersion) {
  const ProgramRun help = RunProgram("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--seed"), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("--data-dir"), std::string::npos) << help.output;
  const ProgramRun version = RunProgram("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("gemglide "), std::string::npos) << version.output;
}

}  // namespace
