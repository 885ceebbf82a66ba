/*
 * Runs the notification commands without the game. Parsing fills one data folder string and marks
 * one subcommand, and the matching branch then works through the notification service or the
 * systemd user timer. Display, clock, timer and program path come in through the environment
 * struct, so a caller can put others in place of the real ones. Results go to out and complaints
 * to err; the exit code is 0 for success, 1 for a command that failed and 2 for an unusable
 * command line.
 */
#include "notifications/NotificationCommands.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "data/Tools.h"
#include "notifications/LibnotifyDisplay.h"
#include "notifications/LocalNotificationService.h"
#include "store/DataFolder.h"

namespace gemglide {

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kHourMs = 3600000;

// An empty GEMGLIDE_DATA_DIR counts as unset. If no default folder is known either, the current
// folder is used.
std::string DefaultDataDir() {
  if (const char* env = std::getenv("GEMGLIDE_DATA_DIR"); env && *env) return env;
  const fs::path folder = DefaultDataFolder();
  return folder.empty() ? std::string(".") : folder.string();
}

// The link names the running binary however it was started, so the timer's service gets a full
// path. The bare name is used when the link cannot be read.
std::string ThisProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("gemglide") : self.string();
}

std::string LocalTime(std::int64_t utcMs) {
  const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &tm);
  return text;
}

// Picks the largest unit that divides the interval evenly: 172800000 gives "every 2 days", while
// 5400000 is an hour and a half and so gives "every 5400 s".
std::string Every(std::int64_t intervalMs) {
  if (intervalMs % kDayMs == 0) return "every " + std::to_string(intervalMs / kDayMs) + " days";
  if (intervalMs % kHourMs == 0) return "every " + std::to_string(intervalMs / kHourMs) + " hours";
  return "every " + std::to_string(intervalMs / 1000) + " s";
}

int List(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  // Listing shows nothing on the desktop, so the service gets no display.
  const LocalNotificationService service(dataDir, nullptr);
  const ScheduleFile::Loaded loaded = service.Read();
  if (!loaded.ok) {
    err << "gemglide notifications list: " << loaded.error << "\n";
    return kExitFailed;
  }
  // A damaged file that was moved aside is reported on err but is not a failure: the empty
  // schedule that replaced it is still printed and the exit code stays 0.
  if (loaded.movedAside) {
    err << "gemglide notifications list: " << service.File().Path().string() << " was not a usable schedule ("
        << loaded.damage << "); moved aside to " << loaded.movedAside->string() << "\n";
  }
  const NotificationSchedule& s = loaded.schedule;
  if (s.channel) {
    out << "channel " << s.channel->id << " \"" << s.channel->name << "\" (importance "
        << static_cast<int>(s.channel->importance) << ")\n";
  } else {
    out << "no channel registered\n";
  }
  if (s.notifications.empty()) out << "no notifications scheduled\n";
  for (const auto& n : s.notifications) out << DescribeNotification(n) << "\n";
  return kExitOk;
}

// Exits with 0 even when no notification server answers, so that systemd does not mark the timer's
// service as failed on such a desktop. Only an error in the report gives 1.
int FireDue(const std::string& dataDir, const NotificationCommandEnvironment& env, std::ostream& out,
            std::ostream& err) {
  LocalNotificationService service(dataDir, env.makeDisplay(dataDir));
  const auto report = service.FireDue(env.nowUtcMs());
  if (!report.error.empty()) {
    err << "gemglide notifications fire-due: " << report.error << "\n";
    return kExitFailed;
  }
  for (const auto& n : report.shown) out << "shown: " << DescribeNotification(n) << "\n";
  // No notification server is no fault of the schedule: it is kept for later.
  if (report.displayUnavailable) {
    err << "gemglide notifications fire-due: no notification service on this desktop; the schedule is kept\n";
  }
  out << report.shown.size() << " notification(s) shown\n";
  return kExitOk;
}

}  // namespace

NotificationCommandEnvironment NotificationCommandEnvironment::Real() {
  NotificationCommandEnvironment env;
  // The display, clock and timer are made when a command asks for them, so list never creates a
  // display. Only the program path is worked out here.
  env.makeDisplay = [](const std::string& dataDir) { return std::make_shared<LibnotifyDisplay>(dataDir); };
  env.nowUtcMs = [] { return Tools::GetCurrentTimeMillis(); };
  env.timer = [] { return UserTimer::FromEnvironment(); };
  env.program = ThisProgram();
  return env;
}

std::string DescribeNotification(const ScheduledNotification& n) {
  // Two spaces part the fields, and an empty kind prints as "-" so that its place in the line is
  // kept.
  return LocalTime(n.fireTimeMs) + "  " + (n.repeatIntervalMs ? Every(*n.repeatIntervalMs) : std::string("once")) +
         "  " + (n.kind.empty() ? std::string("-") : n.kind) + "  " + n.title + ": " + n.text;
}

bool IsNotificationsCommand(int argc, const char* const* argv) {
  // The count is tested first because argv[1] may be null without it; the std::string makes the
  // comparison one of text, not of pointers.
  return argc >= 2 && std::string(argv[1]) == "notifications";
}

int RunNotificationsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                            const NotificationCommandEnvironment& env) {
  CLI::App app{"Gem Glide's reminder notifications", "gemglide"};
  app.require_subcommand(1);
  CLI::App* notifications = app.add_subcommand("notifications", "the schedule of reminders and its timer");
  notifications->require_subcommand(1);
  // One variable serves all the --data-dir options. They hold a reference to it, so it must
  // outlive the parse, and it keeps the default when the option is not given.
  std::string dataDir = DefaultDataDir();
  const auto addDataDir = [&dataDir](CLI::App* command) {
    command->add_option("--data-dir", dataDir, "the game's data folder (also GEMGLIDE_DATA_DIR)")->capture_default_str();
  };
  CLI::App* list = notifications->add_subcommand("list", "print the channel and every scheduled notification");
  addDataDir(list);
  CLI::App* fire = notifications->add_subcommand("fire-due", "show the notifications that are due, then move them on");
  addDataDir(fire);
  CLI::App* install = notifications->add_subcommand(
      "install-timer", "write and enable a systemd user timer that runs fire-due while the game is closed");
  addDataDir(install);
  CLI::App* uninstall = notifications->add_subcommand("uninstall-timer", "disable and remove that timer");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as a ParseError too, with exit code 0; app.exit prints the help or the
    // message. Every other code becomes 2.
    return app.exit(e, out, err) == 0 ? kExitOk : kExitUsage;
  }
  try {
    if (list->parsed()) return List(dataDir, out, err);
    if (fire->parsed()) return FireDue(dataDir, env, out, err);
    if (install->parsed()) {
      // The timer runs from the home folder: the data folder must not be relative.
      const std::string folder = fs::absolute(dataDir).lexically_normal().string();
      std::string error;
      const UserTimer timer = env.timer();
      if (!timer.Install(env.program, folder, error)) {
        err << "gemglide notifications install-timer: " << error << "\n";
        return kExitFailed;
      }
      out << "installed " << (timer.UnitFolder() / UserTimer::TimerName).string() << " for " << folder << "\n";
      return kExitOk;
    }
    if (uninstall->parsed()) {
      std::string error;
      if (!env.timer().Uninstall(error)) {
        err << "gemglide notifications uninstall-timer: " << error << "\n";
        return kExitFailed;
      }
      out << "the reminder timer is removed\n";
      return kExitOk;
    }
  } catch (const std::exception& e) {
    // Filesystem calls such as fs::absolute can throw; that ends as a message and exit code 1.
    err << "gemglide notifications: " << e.what() << "\n";
    return kExitFailed;
  }
  return kExitUsage;
}

}  // namespace gemglide
