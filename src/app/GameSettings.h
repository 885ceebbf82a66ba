// GameSettings: the game's settings file, "settings.json" in the data
// folder — the advert settings (AdSettings: "ads", "ad_card_seconds", ...)
// and "tunables", an object of tunables by name, e.g.
//   {"ads": "house", "ad_card_seconds": 5, "tunables": {"B421Switch": true}}
// The environment wins over the file for the advert settings; --tunable on
// the command line wins over the file's tunables.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdSettings.h"

namespace gemglide {

struct GameSettings {
  static constexpr const char* FileName = "settings.json";

  AdSettings ads;
  // NAME and VALUE text, by name; each one checked.
  std::vector<std::pair<std::string, std::string>> tunables;

  // The data folder's file when there is one, then the environment; none,
  // with error naming the file and the member (or the variable) at fault.
  static std::optional<GameSettings> Load(const std::string& dataDir, std::string& error);
  // The same from a file's text, for tests.
  static std::optional<GameSettings> Parse(const std::string& text, const std::string& source, std::string& error);
};

}  // namespace gemglide
