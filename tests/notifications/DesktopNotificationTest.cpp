// The real program and a real session bus: "gemglide notifications
// fire-due" under dbus-run-session, with a stub notification server that
// records what it is asked to show, and the schedule a game launch leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../app/Process.h"
#include "../support/TempFolder.h"
#include "notifications/LocalNotificationService.h"

namespace gemglide {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr std::int64_t kDay = 86400000;
constexpr double kTimeout = 60.0;
// Shell syntax in a text must reach the server as the text itself.
const std::string kTrickyText = "💎 $(touch pwned) `touch pwned` ; touch pwned & \"quoted\" 'single' <b>";

// A status of -1 means that no exit status was obtained, which keeps it apart from the 0, 1 and 2
// the tests expect.
struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs a command to its end and returns its exit status with what it wrote to the output file. The
// file is called after name, so each run in a test needs its own name to keep its output apart.
ProgramRun Program(const TempFolder& dir, const std::vector<std::string>& argv, const std::string& name,
                   std::map<std::string, std::string> env = {}) {
  const std::string out = (dir / (name + ".out")).string();
  // emplace does not replace an existing key, so values passed by the caller win over these
  // defaults.
  env.emplace("GEMGLIDE_DATA_DIR", "");
  env.emplace("GEMGLIDE_LOAD_TIME", "0");
  testing::Child child = testing::Spawn(argv, env, out);
  ProgramRun run;
  run.status = testing::WaitExit(child, kTimeout).value_or(-1);
  run.output = testing::ReadFile(out);
  return run;
}

// Reads one JSON value per line. A file that does not exist gives an empty list, while a malformed
// line makes parse throw and fails the test.
std::vector<nlohmann::json> Records(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class DesktopNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so without the tool none of these
    // tests fails.
    if (!fs::exists("/usr/bin/dbus-run-session")) GTEST_SKIP() << "dbus-run-session is not installed";
    data = dir.Path() / "data";
    fs::create_directories(data);
  }
  // Builds nested commands: dbus-run-session starts a private bus and runs what follows its
  // separator. With a server, that is the stub, which gets its record file and, after a second
  // separator, the program to run; without one, the program follows directly.
  std::vector<std::string> FireDueOnBus(bool withServer) {
    std::vector<std::string> argv{"dbus-run-session", "--"};
    if (withServer) argv.insert(argv.end(), {GEMGLIDE_STUB_SERVER, (dir / "shown.jsonl").string(), "--"});
    argv.insert(argv.end(), {GEMGLIDE_PROGRAM, "notifications", "fire-due", "--data-dir", data.string()});
    return argv;
  }

  TempFolder dir;
  fs::path data;
};

// One reminder is a minute overdue and repeats every 4 days, the other is due in 3 days and fires
// once. The first run has no server and must leave the schedule alone, the second delivers the
// overdue one, and the third finds nothing to do.
TEST_F(DesktopNotificationTest, DueNotificationsReachTheServerAsTheyAre) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  LocalNotificationService service(data, nullptr);
  ScheduledNotification due;
  due.channelId = "gem_glide_notifications";
  due.kind = "morning";
  due.title = "Good Morning";
  due.text = kTrickyText;
  due.fireTimeMs = now - 60000;
  due.repeatIntervalMs = 4 * kDay;
  service.ScheduleNotification(due);
  // A copy, so channel and title are the same for both; the kind and the text tell them apart.
  ScheduledNotification later = due;
  later.kind = "retention";
  later.text = "later";
  later.fireTimeMs = now + 3 * kDay;
  // Without an interval the notification fires only once.
  later.repeatIntervalMs.reset();
  service.ScheduleNotification(later);

  // No notification server on the bus: said so, nothing lost.
  const ProgramRun bare = Program(dir, FireDueOnBus(false), "bare");
  EXPECT_EQ(bare.status, 0) << bare.output;
  EXPECT_NE(bare.output.find("no notification service"), std::string::npos) << bare.output;
  // The fire time must not move when nothing could be shown, or the reminder would be skipped
  // until its next interval.
  EXPECT_EQ(service.Read().schedule.notifications.front().fireTimeMs, now - 60000);

  const ProgramRun run = Program(dir, FireDueOnBus(true), "fire");
  ASSERT_EQ(run.status, 0) << run.output;
  const auto shown = Records(dir / "shown.jsonl");
  // Exactly one record: the later notification must not be sent along with the due one.
  ASSERT_EQ(shown.size(), 1u) << run.output;
  EXPECT_EQ(shown[0]["op"], "Notify");
  EXPECT_EQ(shown[0]["app"], "Gem Glide");
  EXPECT_EQ(shown[0]["summary"], "Good Morning");
  EXPECT_EQ(shown[0]["body"], kTrickyText);
  // If a shell had evaluated the text, touch would have left this file in the working directory of
  // the process, so both the data folder and the test's own directory are checked.
  EXPECT_FALSE(fs::exists(data / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));

  // The morning reminder moved on by its interval; the later one waits.
  const auto left = service.Read().schedule.notifications;
  ASSERT_EQ(left.size(), 2u);
  // The next time is counted from the planned time and not from the moment of the run: the old
  // value plus 345600000 ms.
  EXPECT_EQ(left[0].fireTimeMs, now - 60000 + 4 * kDay);
  EXPECT_EQ(left[1].text, "later");

  // Run again at once: nothing is due any more.
  fs::remove(dir / "shown.jsonl");
  EXPECT_EQ(Program(dir, FireDueOnBus(true), "again").status, 0);
  EXPECT_TRUE(Records(dir / "shown.jsonl").empty());
}

// The two runs share nothing but the data folder, so the list can only show what the game saved
// there during its 60 headless frames.
TEST_F(DesktopNotificationTest, AGameLaunchLeavesTheReminderSetToList) {
  const ProgramRun game = Program(dir,
                           {GEMGLIDE_PROGRAM, "--headless", "--frames", "60", "--data-dir", data.string()}, "game");
  ASSERT_EQ(game.status, 0) << game.output;
  const ProgramRun list = Program(dir, {GEMGLIDE_PROGRAM, "notifications", "list", "--data-dir", data.string()}, "list");
  ASSERT_EQ(list.status, 0) << list.output;
  EXPECT_NE(list.output.find("channel gem_glide_notifications \"Gem Glide Default Channel\" (importance 4)"),
            std::string::npos)
      << list.output;
  for (const char* line : {"every 4 days  morning  Good Morning: ", "every 5 days  evening  Good Evening: ",
                           "once  retention  Gem Glide: We really MISS you."}) {
    EXPECT_NE(list.output.find(line), std::string::npos) << line << "\n" << list.output;
  }
  std::istringstream lines(list.output);
  int count = 0;
  // The three searches are joined by ||, so a line adds at most 1 however many of them match. The
  // channel line is not counted, because its name is not followed by a colon.
  for (std::string line; std::getline(lines, line);) count += line.find(" Gem Glide: ") != std::string::npos ||
                                                             line.find("Good M") != std::string::npos ||
                                                             line.find("Good E") != std::string::npos;
  EXPECT_EQ(count, 5);
}

// Installs, removes and then fails to install the timer. The configuration folder points into the
// temporary folder, so the user's real units are not touched, and the command true takes the place
// of systemctl and succeeds without doing anything.
TEST_F(DesktopNotificationTest, TheTimerRunsThisProgramOnTheDataFolder) {
  const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", (dir / "config").string()},
                                                  {"GEMGLIDE_SYSTEMCTL", "true"}};
  const ProgramRun install =
      Program(dir, {GEMGLIDE_PROGRAM, "notifications", "install-timer", "--data-dir", data.string()}, "install", env);
  ASSERT_EQ(install.status, 0) << install.output;
  const fs::path units = dir / "config" / "systemd" / "user";
  const std::string service = testing::ReadFile((units / "gemglide-notifications.service").string());
  // The unit must name the program by its absolute path with links resolved, so the expected text
  // is built from the canonical path.
  const std::string program = fs::canonical(GEMGLIDE_PROGRAM).string();
  // Both paths are expected in double quotes, which keeps a path with spaces in one piece.
  EXPECT_NE(service.find("ExecStart=\"" + program + "\" notifications fire-due --data-dir \"" + data.string() + "\""),
            std::string::npos)
      << service;
  EXPECT_TRUE(fs::exists(units / "gemglide-notifications.timer"));

  const ProgramRun uninstall = Program(dir, {GEMGLIDE_PROGRAM, "notifications", "uninstall-timer"}, "uninstall", env);
  ASSERT_EQ(uninstall.status, 0) << uninstall.output;
  EXPECT_FALSE(fs::exists(units / "gemglide-notifications.timer"));
  EXPECT_FALSE(fs::exists(units / "gemglide-notifications.service"));

  // A user manager that is not there is reported, not hidden.
  const ProgramRun failed = Program(dir, {GEMGLIDE_PROGRAM, "notifications", "install-timer"}, "failed",
                                    {{"XDG_CONFIG_HOME", (dir / "config").string()}, {"GEMGLIDE_SYSTEMCTL", "false"}});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.output.find("false --user daemon-reload failed with exit status 1"), std::string::npos)
      << failed.output;
  // An unknown subcommand ends with 2, which sets wrong usage apart from a failed operation.
  EXPECT_EQ(Program(dir, {GEMGLIDE_PROGRAM, "notifications", "fire-sometime"}, "usage").status, 2);
}

}  // namespace
}  // namespace gemglide
