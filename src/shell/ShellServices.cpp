#include "shell/ShellServices.h"

#include <memory>

#include "notifications/LibnotifyDisplay.h"
#include "notifications/LocalNotificationService.h"
#include "gameplay/script/ScriptPlayer.h"
#include "shell/ConsentInformation.h"
#include "shell/GameNotificationManager.h"
#include "shell/GoogleCMP.h"
#include "shell/ShellSettings.h"
#include "shell/Upgrade.h"

namespace gemglide {

void InstallShellServices(const ShellRun& run) {
  // Headless runs keep the schedule but show nothing on anyone's desktop.
  std::shared_ptr<NotificationDisplay> display;
  if (!run.headless) display = std::make_shared<LibnotifyDisplay>(run.dataDir);
  GameNotificationManager::SetService(std::make_shared<LocalNotificationService>(run.dataDir, display), !run.headless);

  ConsentInformation::SetPreset(ShellSettings::Current().ConsentFor(run.headless));
  // A script answers these dialogs with "press NAME"; autoplay never does.
  for (const char* dialog : {ConsentForm::DialogName, Upgrade::MustWindow, Upgrade::RecommendWindow}) {
    ScriptPlayer::AddWaitingDialog(dialog);
  }
}

void RemoveShellServices() {
  GameNotificationManager::ResetState();
  GoogleCMP::ResetState();
  ConsentInformation::ResetState();
  ConsentForm::ResetState();
  ScriptPlayer::ResetWaitingDialogs();
}

}  // namespace gemglide
