// GameApp: runs the game — picks the back end (window or headless), installs
// the loaders, shows the loader screen, lets the game scene in and runs the
// frame loop until the player quits or the frame budget is spent.
#pragma once

#include "app/Options.h"

namespace gemglide {

// Returns the process exit status: 0, or 1 when the game could not start
// (no window, missing or damaged tables), with the reason on standard error.
int RunGame(const Options& options);

// The data folder to use: the option, else the platform's per-user folder.
std::string ResolveDataDir(const std::string& requested);

}  // namespace gemglide
