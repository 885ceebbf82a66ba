// The systemd user timer: the unit files it writes, how the command line is
// quoted, and the systemctl calls, with a recording runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "notifications/UserTimer.h"
#include "../support/TempFolder.h"

namespace gemglide {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The tests run the timer against a temporary folder and a fake systemctl, then compare the unit
// files and the recorded command lines. Recorder supplies the runner and decides the exit status,
// so no user manager is needed; the last test alone starts real processes. Read returns a whole
// unit file as text, and an empty string for a file it cannot open, which makes the searches that
// follow fail.
std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The runner captures this, so a Recorder must outlive the UserTimer that holds its runner. It
// reads status at the time of the call, which lets a test turn failure on and off between steps.
struct Recorder {
  std::vector<std::vector<std::string>> calls;
  int status = 0;
  UserTimer::Runner Runner() {
    return [this](const std::vector<std::string>& argv, std::string&) {
      calls.push_back(argv);
      return status;
    };
  }
};

TEST(UserTimerTest, InstallWritesBothUnitsAndEnablesTheTimer) {
  TempFolder dir;
  Recorder systemctl;
  const UserTimer timer(dir / "units", "systemctl", systemctl.Runner());
  std::string error;
  ASSERT_TRUE(timer.Install("/opt/gem glide/gemglide", "/home/p/My \"Games\" $HOME 100%", error)) << error;

  const std::string service = Read(dir / "units" / UserTimer::ServiceName);
  EXPECT_NE(service.find("Type=oneshot"), std::string::npos);
  // In a unit file systemd expands $ and %, so a literal one is doubled: $HOME becomes $$HOME and
  // 100% becomes 100%%. The quotes keep a path with spaces as one argument, and the final newline
  // proves that nothing follows it.
  EXPECT_NE(service.find("ExecStart=\"/opt/gem glide/gemglide\" notifications fire-due --data-dir "
                         "\"/home/p/My \\\"Games\\\" $$HOME 100%%\"\n"),
            std::string::npos)
      << service;
  const std::string timerText = Read(dir / "units" / UserTimer::TimerName);
  EXPECT_NE(timerText.find("OnCalendar="), std::string::npos);
  EXPECT_NE(timerText.find("Persistent=true"), std::string::npos);
  EXPECT_NE(timerText.find("WantedBy=timers.target"), std::string::npos);

  // The order matters: systemd has to reload its unit files before it can enable a timer that was
  // just written.
  const std::vector<std::vector<std::string>> expected = {
      {"systemctl", "--user", "daemon-reload"},
      {"systemctl", "--user", "enable", "--now", UserTimer::TimerName}};
  EXPECT_EQ(systemctl.calls, expected);
}

TEST(UserTimerTest, FailuresAreReportedAndUninstallRemovesWhatInstallWrote) {
  TempFolder dir;
  Recorder systemctl;
  const UserTimer timer(dir / "units", "systemctl", systemctl.Runner());
  std::string error;
  // Nothing installed: nothing to do, and no systemctl call.
  EXPECT_TRUE(timer.Uninstall(error)) << error;
  EXPECT_TRUE(systemctl.calls.empty());

  systemctl.status = 1;  // no user manager on this machine
  EXPECT_FALSE(timer.Install("/bin/gemglide", "/data", error));
  EXPECT_EQ(error, "systemctl --user daemon-reload failed with exit status 1");
  EXPECT_TRUE(fs::exists(dir / "units" / UserTimer::TimerName));  // kept, to try again

  systemctl.status = 0;
  systemctl.calls.clear();
  EXPECT_TRUE(timer.Uninstall(error)) << error;
  EXPECT_FALSE(fs::exists(dir / "units" / UserTimer::TimerName));
  EXPECT_FALSE(fs::exists(dir / "units" / UserTimer::ServiceName));
  ASSERT_EQ(systemctl.calls.size(), 2u);
  EXPECT_EQ(systemctl.calls[0], (std::vector<std::string>{"systemctl", "--user", "disable", "--now", UserTimer::TimerName}));

  // The recorder reports success here, so the failure comes from the empty unit folder and not
  // from systemctl.
  const UserTimer nowhere("", "systemctl", systemctl.Runner());
  EXPECT_FALSE(nowhere.Install("/bin/gemglide", "/data", error));
  EXPECT_NE(error.find("HOME"), std::string::npos);
}

TEST(UserTimerTest, TheRealRunnerStartsProgramsWithoutAShell) {
  std::string error;
  EXPECT_EQ(UserTimer::RunAndWait({"sh", "-c", "exit 3"}, error), 3);
  // An argument with shell syntax in it is one argument, not a command.
  EXPECT_EQ(UserTimer::RunAndWait({"test", "x; exit 7", "=", "x; exit 7"}, error), 0);
  // A program that cannot be started gives -1, which no exit status can equal.
  EXPECT_EQ(UserTimer::RunAndWait({"/no/such/program"}, error), -1);
  EXPECT_NE(error.find("/no/such/program"), std::string::npos);
}

}  // namespace
}  // namespace gemglide
