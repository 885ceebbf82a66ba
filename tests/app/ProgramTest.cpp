// Runs the real program the way a player or maintainer would and checks what
// it prints and how it exits.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and standard error together
};

ProgramRun RunProgram(const std::string& args) {
  ProgramRun run;
  const std::string command = std::string(GEMGLIDE_PROGRAM) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class ProgramTest : public ::testing::Test {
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
  std::string AssetsArg() const { return "--assets-dir " + assets.string() + " --data-dir " + DataDir().string(); }
  fs::path DataDir() const { return assets / "profile"; }
  fs::path assets;
};

TEST_F(ProgramTest, StartsWithTheShippedTables) {
  const ProgramRun run = RunProgram(AssetsArg());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("levels"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(DataDir() / "profile.sqlite"));
}

TEST_F(ProgramTest, AnUnusableDataFolderStopsStartUpNamingIt) {
  std::ofstream(assets / "file") << "x";
  // No one, not even root, can make folders inside /proc/1 or below a file.
  for (const fs::path& folder : {fs::path("/proc/1/gemglide"), assets / "file" / "gemglide"}) {
    const ProgramRun run = RunProgram("--assets-dir " + assets.string() + " --data-dir " + folder.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("\"" + folder.string() + "\""), std::string::npos) << run.output;
  }
}

TEST_F(ProgramTest, ADamagedTableStopsStartUpNamingIt) {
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

TEST_F(ProgramTest, HelpVersionAndBadOptions) {
  const ProgramRun help = RunProgram("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--seed"), std::string::npos) << help.output;
  const ProgramRun version = RunProgram("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("gemglide "), std::string::npos) << version.output;
  for (const char* bad : {"--no-such-option", "--seed notanumber", "--assets-dir /no/such/folder"}) {
    SCOPED_TRACE(bad);
    const ProgramRun run = RunProgram(bad);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("--help"), std::string::npos) << run.output;
  }
}

}  // namespace
