// Start-up of the rules core: seeds the random generator and installs the
// asset loaders (the engine's loader, over the files in the assets folder,
// behind the core's gateway); opens the player's store in the data folder
// and loads the profile. The balance tables themselves are loaded while the
// loader screen shows.
#pragma once

#include <string>

#include "app/Options.h"
#include "data/TaskResult.h"

namespace gemglide {

void StartCore(const Options& options);

// Opens the player's store in the data folder (creating the folder), makes
// it the store of ManagerLocalData, and loads the per-game counters and the
// profile. The error names the folder or file at fault.
TaskResult OpenProfile(const std::string& dataDir);
// Saves what is pending and closes the store.
void CloseProfile();

// One line that says what was loaded.
std::string CoreSummary();

}  // namespace gemglide
