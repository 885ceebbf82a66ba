#include "shell/ShellServices.h"

#include <memory>

#include "notifications/LibnotifyDisplay.h"
#include "notifications/LocalNotificationService.h"
#include "shell/GameNotificationManager.h"

namespace gemglide {

void InstallShellServices(const ShellRun& run) {
  // Headless runs keep the schedule but show nothing on anyone's desktop.
  std::shared_ptr<NotificationDisplay> display;
  if (!run.headless) display = std::make_shared<LibnotifyDisplay>(run.dataDir);
  GameNotificationManager::SetService(std::make_shared<LocalNotificationService>(run.dataDir, display), !run.headless);
}

void RemoveShellServices() { GameNotificationManager::ResetState(); }

}  // namespace gemglide
