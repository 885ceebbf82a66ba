// DataFolder: where the player's data lives on this machine, and making sure
// the game can write there before anything is loaded.
//
// Until the engine supplies the platform's per-user folder, the default is
// the XDG data folder: $XDG_DATA_HOME/gemglide, or ~/.local/share/gemglide.
#pragma once

#include <filesystem>
#include <string>

#include "data/TaskResult.h"

namespace gemglide {

// The default data folder from the environment; empty when neither
// XDG_DATA_HOME nor a home folder is known.
std::filesystem::path DefaultDataFolder();

// The folder's path in double quotes, as messages name it.
std::string QuotedPath(const std::filesystem::path& folder);

// Creates the folder (and its parents) when missing and checks that a file
// can be written in it. The error names the folder and the reason.
TaskResult PrepareDataFolder(const std::filesystem::path& folder);

}  // namespace gemglide
