// The game's log: warnings and errors on the console, information only when
// verbose, and everything with its time in the rotated log file.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "../support/TempFolder.h"
#include "data/Log.h"

namespace gemglide {
namespace {

class LogTest : public ::testing::Test {
 protected:
  // Swaps the buffer of std::cerr, so console text lands in the string. The old buffer must go
  // back before console is destroyed, or std::cerr would write to a dead buffer.
  void SetUp() override { _old = std::cerr.rdbuf(console.rdbuf()); }
  // The log file and the verbose flag are static state and would otherwise carry over into the
  // next test.
  void TearDown() override {
    std::cerr.rdbuf(_old);
    Log::CloseFile();
    Log::SetVerbose(false);
  }
  std::ostringstream console;

 private:
  std::streambuf* _old = nullptr;
};

TEST_F(LogTest, TheConsoleShowsProblemsAndTheFileEverything) {
  testing::TempFolder folder;
  std::string error;
  ASSERT_TRUE(Log::OpenFile(folder.Path(), error)) << error;
  Log::Info("Tag-------", "loaded", 30);
  Log::Warning("Tag-------", "no sound device");
  // The whole text is compared, which also shows that the information line stayed off the console.
  EXPECT_EQ(console.str(), "warning Tag------- no sound device\t\n");

  Log::SetVerbose(true);
  Log::Info("Tag-------", "shown now");
  EXPECT_NE(console.str().find("info Tag------- shown now"), std::string::npos);

  Log::CloseFile();
  std::ifstream in(folder / Log::FileName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);  // the opening line and the three messages
  EXPECT_NE(lines[1].find(" info Tag------- loaded\t30\t"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" warning Tag------- no sound device"), std::string::npos) << lines[2];
  // Index 4 follows a four-digit year, as in "2026-".
  EXPECT_EQ(lines[1][4], '-');  // it starts with the date
}

TEST_F(LogTest, ALogFileThatCannotBeWrittenIsSaidOnceAndTheGameGoesOn) {
  testing::TempFolder folder;
  std::string error;
  EXPECT_FALSE(Log::OpenFile(folder / "missing" / "folder", error));
  EXPECT_NE(error.find("missing/folder"), std::string::npos) << error;

  // On Linux /dev/full can be opened, but writing to it fails with "No space left on device". This
  // reaches a failing write, where the case above fails on a missing folder.
  std::filesystem::create_symlink("/dev/full", folder / Log::FileName);
  EXPECT_FALSE(Log::OpenFile(folder.Path(), error));
  EXPECT_NE(error.find("No space left"), std::string::npos) << error;
  Log::Warning("Tag-------", "still shown");
  // The failed file leaves no trace on the console besides the warning itself.
  EXPECT_EQ(console.str(), "warning Tag------- still shown\t\n");
}

}  // namespace
}  // namespace gemglide
