// gemglide: the game's program.
#include <iostream>

#include "app/Options.h"
#include "app/StartUp.h"
#include "eventlog/QueueCommands.h"

int main(int argc, char** argv) {
  // Maintainer commands of the event log run on their own, without the game.
  if (gemglide::IsMaintainerCommand(argc, argv)) return gemglide::RunMaintainerCommand(argc, argv, std::cout, std::cerr);
  const gemglide::ParsedOptions parsed = gemglide::ParseOptions(argc, argv);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << "\n";
    return parsed.exitCode;
  }
  const gemglide::TaskResult started = gemglide::StartCore(*parsed.options);
  if (!started.ok) {
    std::cerr << "gemglide: cannot start: " << started.error << "\n";
    gemglide::CloseProfile();
    return 1;
  }
  std::cout << gemglide::CoreSummary() << "\n";
  gemglide::CloseProfile();
  return 0;
}
