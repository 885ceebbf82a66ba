// The fixture of the tests that start the real program: a fresh folder per
// test (with the data folder inside it), removed again when the test passes
// (a failed test's folder stays, to look at), and the environment of a
// window run in a private X server.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace gemglide::testing {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "/program-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
          std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/data");
  }
  void TearDown() override {
    if (HasFailure()) {
      std::cerr << "the program's folder is kept: " << dir << "\n";
      return;
    }
    std::error_code ignored;  // a folder that cannot go fails nothing
    std::filesystem::remove_all(dir, ignored);
  }
  // The window's X11, GL and D-Bus libraries keep some memory to the end of
  // the process; leak checking of our own code is done by the headless runs.
  // A first launch in a window asks for advert consent; these runs answer
  // it beforehand so that the board is in view.
  std::map<std::string, std::string> WindowEnv(const std::string& display) const {
    return {{"DISPLAY", display}, {"ASAN_OPTIONS", "detect_leaks=0"}, {"GEMGLIDE_REPORT_FIRST_FRAME", "1"},
            {"GEMGLIDE_DATA_DIR", dir + "/data"}, {"GEMGLIDE_CONSENT", "deny"}};
  }
  std::string dir;
};

}  // namespace gemglide::testing
