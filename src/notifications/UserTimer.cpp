/*
 * Installs and removes a systemd user timer and the service it starts. Install writes both unit
 * files and then has systemctl reload and enable them; Uninstall goes the other way, disabling the
 * timer before its files are removed. Calls to systemctl go through the runner given to the
 * constructor, which FromEnvironment sets to RunAndWait.
 */
#include "notifications/UserTimer.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

// POSIX leaves this declaration to the program. Passing it on gives systemctl the session
// variables it needs to reach the user's manager.
extern char** environ;

namespace gemglide {

namespace fs = std::filesystem;

UserTimer::UserTimer(fs::path unitFolder, std::string systemctl, Runner runner)
    : _folder(std::move(unitFolder)), _systemctl(std::move(systemctl)), _runner(std::move(runner)) {}

UserTimer UserTimer::FromEnvironment() {
  fs::path folder;
  // A relative XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable the folder
  // stays empty, which Install refuses and Uninstall treats as nothing installed.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    folder = fs::path(config) / "systemd" / "user";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = fs::path(home) / ".config" / "systemd" / "user";
  }
  const char* systemctl = std::getenv("GEMGLIDE_SYSTEMCTL");
  return UserTimer(folder, systemctl && *systemctl ? systemctl : "systemctl", RunAndWait);
}

int UserTimer::RunAndWait(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "no program to run";
    return -1;
  }
  // posix_spawnp wants writable, null-terminated strings, so the arguments are copied. The
  // pointers are taken in a second loop, once storage has stopped growing.
  std::vector<std::vector<char>> storage;
  std::vector<char*> args;
  for (const std::string& a : argv) {
    storage.emplace_back(a.begin(), a.end());
    storage.back().push_back('\0');
  }
  for (auto& s : storage) args.push_back(s.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno. A name without a slash is
  // looked up in PATH.
  if (const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ); rc != 0) {
    error = "cannot start \"" + argv[0] + "\": " + std::strerror(rc);
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("cannot wait for \"") + argv[0] + "\": " + std::strerror(errno);
      return -1;
    }
  }
  // Without WUNTRACED, waitpid reports only a child that has ended, so one that did not exit was
  // killed by a signal.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  error = "\"" + argv[0] + "\" was stopped by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

// A folder /home/u/50% "new" becomes "/home/u/50%% \"new\"", with the outer quotes included.
std::string UserTimer::QuoteArgument(const std::string& argument) {
  // Inside double quotes systemd takes C-style escapes; "%" starts a
  // specifier and "$" a variable unless doubled.
  std::string quoted = "\"";
  for (const char c : argument) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '%': quoted += "%%"; break;
      case '$': quoted += "$$"; break;
      case '\n': quoted += "\\n"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted += c;
    }
  }
  return quoted + "\"";
}

// The unit has no [Install] section because it is not enabled itself: the timer starts the service
// that shares its base name. With oneshot, the run counts as finished when the command exits.
std::string UserTimer::ServiceText(const std::string& program, const std::string& dataDir) const {
  return "# Written by \"gemglide notifications install-timer\"; removed by uninstall-timer.\n"
         "[Unit]\n"
         "Description=Gem Glide reminders that are due\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n"
         "ExecStart=" + QuoteArgument(program) + " notifications fire-due --data-dir " + QuoteArgument(dataDir) + "\n";
}

// The calendar line means minutes 0, 15, 30 and 45 of every hour, and AccuracySec lets systemd
// delay a run by up to a minute. A reminder due at 09:01 is therefore picked up by the 09:15 run.
// Persistent makes up for a run missed while the timer was inactive.
std::string UserTimer::TimerText() {
  return "# Written by \"gemglide notifications install-timer\"; removed by uninstall-timer.\n"
         "[Unit]\n"
         "Description=Show Gem Glide reminders while the game is closed\n"
         "\n"
         "[Timer]\n"
         "OnCalendar=*:0/15\n"
         "Persistent=true\n"
         "AccuracySec=1min\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

bool UserTimer::Systemctl(const std::vector<std::string>& args, std::string& error) const {
  std::vector<std::string> argv{_systemctl, "--user"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string why;
  const int status = _runner(argv, why);
  if (status == 0) return true;
  std::string command = _systemctl + " --user";
  for (const auto& a : args) command += " " + a;
  // A negative status means the program did not run to its end, so the runner's reason is given; a
  // positive one is systemctl's own exit status.
  error = command + (status < 0 ? ": " + why : " failed with exit status " + std::to_string(status));
  return false;
}

// Can be run again over an earlier install: the files are truncated and rewritten, for instance
// with a new data folder.
bool UserTimer::Install(const std::string& program, const std::string& dataDir, std::string& error) const {
  if (_folder.empty()) {
    error = "no folder for systemd user units (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  std::error_code ec;
  fs::create_directories(_folder, ec);
  if (ec) {
    error = "cannot make " + _folder.string() + ": " + ec.message();
    return false;
  }
  const std::pair<const char*, std::string> units[] = {{ServiceName, ServiceText(program, dataDir)},
                                                       {TimerName, TimerText()}};
  for (const auto& [name, text] : units) {
    const fs::path file = _folder / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk may show only now; the stream is tested after it.
    out.close();
    if (!out) {
      error = "cannot write " + file.string();
      return false;
    }
  }
  // The manager must read the new files before it enables the timer, and a failed reload skips the
  // enabling.
  return Systemctl({"daemon-reload"}, error) && Systemctl({"enable", "--now", TimerName}, error);
}

bool UserTimer::Uninstall(std::string& error) const {
  std::error_code ec;
  const bool installed = !_folder.empty() && fs::exists(_folder / TimerName, ec);
  // disable reads the unit file to find the links to remove, so it comes before the deletion. If
  // it fails, both files stay and the command can be repeated.
  if (installed && !Systemctl({"disable", "--now", TimerName}, error)) return false;
  for (const char* name : {TimerName, ServiceName}) {
    if (_folder.empty()) break;
    // Removing a file that does not exist sets no error, so a leftover service file without its
    // timer is cleared as well.
    fs::remove(_folder / name, ec);
    if (ec) {
      error = "cannot remove " + (_folder / name).string() + ": " + ec.message();
      return false;
    }
  }
  // The reload makes the manager forget the deleted units; it is skipped when no timer file was
  // found, so systemctl is then not run at all.
  return !installed || Systemctl({"daemon-reload"}, error);
}

}  // namespace gemglide
