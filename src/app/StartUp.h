// Start-up of the rules core: installs the asset loader, seeds the random
// generator and loads the board model's balance tables.
#pragma once

#include <string>

#include "app/Options.h"
#include "data/TaskResult.h"

namespace gemglide {

// Loads everything the first board needs. The result names the asset and
// file at fault when a table is missing or damaged.
TaskResult StartCore(const Options& options);

// One line that says what was loaded.
std::string CoreSummary();

}  // namespace gemglide
