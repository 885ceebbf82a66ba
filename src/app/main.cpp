// gemglide: the game's program.
#include <iostream>

#include "app/GameApp.h"
#include "app/Options.h"
#include "eventlog/QueueCommands.h"
#include "notifications/NotificationCommands.h"

int main(int argc, char** argv) {
  // Maintainer commands of the event log run on their own, without the game.
  if (gemglide::IsMaintainerCommand(argc, argv)) return gemglide::RunMaintainerCommand(argc, argv, std::cout, std::cerr);
  // So do the reminder commands, which a user timer runs while the game is closed.
  if (gemglide::IsNotificationsCommand(argc, argv)) {
    return gemglide::RunNotificationsCommand(argc, argv, std::cout, std::cerr);
  }
  const gemglide::ParsedOptions parsed = gemglide::ParseOptions(argc, argv);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << "\n";
    return parsed.exitCode;
  }
  return gemglide::RunGame(*parsed.options);
}
