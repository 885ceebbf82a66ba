// Start-up of the rules core: seeds the random generator and installs the
// asset loaders (the engine's loader, over the files in the assets folder,
// behind the core's gateway). The balance tables themselves are loaded while
// the loader screen shows.
#pragma once

#include <string>

#include "app/Options.h"

namespace gemglide {

void StartCore(const Options& options);

// One line that says what was loaded.
std::string CoreSummary();

}  // namespace gemglide
