// Start-up of the rules core: opens the player's store in the data folder
// and loads the profile, installs the asset loader, seeds the random
// generator and loads the board model's balance tables.
#pragma once

#include <string>

#include "app/Options.h"
#include "data/TaskResult.h"

namespace gemglide {

// Loads everything the first board needs. The result names the asset and
// file at fault when a table is missing or damaged.
TaskResult StartCore(const Options& options);

// Opens the player's store in the data folder (creating the folder), makes
// it the store of ManagerLocalData, and loads the per-game counters and the
// profile. The error names the folder or file at fault.
TaskResult OpenProfile(const std::string& dataDir);
// Saves what is pending and closes the store.
void CloseProfile();

// One line that says what was loaded.
std::string CoreSummary();

}  // namespace gemglide
