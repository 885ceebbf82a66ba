// UserTimer: the opt-in systemd user timer that shows due reminders while the
// game is closed, by running "gemglide notifications fire-due" every quarter
// of an hour (and at log-in for a run that was missed).
//
// The unit files go to the user's systemd folder
// ($XDG_CONFIG_HOME/systemd/user, else ~/.config/systemd/user); systemctl
// (GEMGLIDE_SYSTEMCTL, default "systemctl") is run with an argument list,
// never through a shell, and the command line in the service file is quoted
// by systemd's own rules, so a data folder with spaces, quotes, "$" or "%"
// in its name works as it is.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gemglide {

class UserTimer {
 public:
  static constexpr const char* ServiceName = "gemglide-notifications.service";
  static constexpr const char* TimerName = "gemglide-notifications.timer";

  // Runs a program with its arguments; answers its exit status (-1 with
  // error when it could not be started or was killed).
  using Runner = std::function<int(const std::vector<std::string>& argv, std::string& error)>;

  UserTimer(std::filesystem::path unitFolder, std::string systemctl, Runner runner);
  // The folder and systemctl from the environment, and the real runner.
  static UserTimer FromEnvironment();

  // Writes both units for `program` and the data folder, reloads the user
  // manager and enables and starts the timer. Answers false with error when
  // a file could not be written or systemctl failed (the files stay, so the
  // error can be fixed and the command run again).
  bool Install(const std::string& program, const std::string& dataDir, std::string& error) const;
  // Stops and disables the timer and removes both files; missing ones are
  // fine. Answers false with error when systemctl or a removal failed.
  bool Uninstall(std::string& error) const;

  std::string ServiceText(const std::string& program, const std::string& dataDir) const;
  static std::string TimerText();
  // One argument of an ExecStart line, quoted as systemd reads it.
  static std::string QuoteArgument(const std::string& argument);

  const std::filesystem::path& UnitFolder() const { return _folder; }
  // Runs argv with posix_spawnp and waits for it.
  static int RunAndWait(const std::vector<std::string>& argv, std::string& error);

 private:
  bool Systemctl(const std::vector<std::string>& args, std::string& error) const;

  std::filesystem::path _folder;
  std::string _systemctl;
  Runner _runner;
};

}  // namespace gemglide
