// gemglide: the game's program.
#include <iostream>

#include "app/GameApp.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  const gemglide::ParsedOptions parsed = gemglide::ParseOptions(argc, argv);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << "\n";
    return parsed.exitCode;
  }
  return gemglide::RunGame(*parsed.options);
}
