// ShellServices: hands the app shell's single-instance components the
// services of this run before the game scene loads — the notification
// service over the data folder (showing due reminders only in a window),
// and the consent settings — and takes them back at the end.
#pragma once

#include <string>

namespace gemglide {

struct ShellRun {
  std::string dataDir;
  bool headless = false;
};

void InstallShellServices(const ShellRun& run);
void RemoveShellServices();

}  // namespace gemglide
