/*
 * Reads the settings file into a GameSettings, or gives none and an error text. Load finds the
 * file and passes its text to Parse, which takes the advert settings, then checks each tunable,
 * and applies the environment last. Any failure inside Parse is thrown and caught there, so a
 * single bad member rejects the whole file rather than leaving half of it in force.
 */
#include "app/GameSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "data/Tunables.h"

namespace gemglide {

namespace {

// A tunable's value in the file as the text --tunable would take.
std::optional<std::string> TunableText(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // Integers must be tested before is_number, which accepts them too.
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return value.dump();
  if (value.is_string()) return value.get<std::string>();
  // Null, arrays and nested objects have no text form; Parse turns this into an error.
  return std::nullopt;
}

}  // namespace

std::optional<GameSettings> GameSettings::Parse(const std::string& text, const std::string& source,
                                                std::string& error) {
  GameSettings settings;
  try {
    if (!text.empty()) {
      // With exceptions off, malformed JSON comes back as a discarded value, so it shares one
      // message with a root that is not an object.
      const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
      if (root.is_discarded() || !root.is_object()) throw std::runtime_error(source + " is not a JSON object");
      settings.ads = AdSettings::FromJson(root, source, settings.ads);
      if (root.contains("tunables")) {
        const nlohmann::json& tunables = root["tunables"];
        if (!tunables.is_object()) throw std::runtime_error(source + ": \"tunables\" must be an object of NAME: VALUE");
        for (auto it = tunables.begin(); it != tunables.end(); ++it) {
          const auto value = TunableText(it.value());
          const std::string where = source + ": \"tunables\": ";
          if (!value) throw std::runtime_error(where + it.key() + " must be true, false, a number or a text");
          if (const std::string why = Tunables::Check(it.key(), *value); !why.empty()) throw std::runtime_error(where + why);
          // {"B421Switch": true} is stored as the pair "B421Switch" and "true", once the check has
          // passed.
          settings.tunables.emplace_back(it.key(), *value);
        }
      }
    }
    // Outside the test for empty text, so the environment counts even without a file.
    settings.ads = AdSettings::WithEnvironment(settings.ads);
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  return settings;
}

std::optional<GameSettings> GameSettings::Load(const std::string& dataDir, std::string& error) {
  const std::filesystem::path path = std::filesystem::path(dataDir) / FileName;
  std::error_code ec;
  // A path whose existence cannot be determined also counts as no file.
  if (dataDir.empty() || !std::filesystem::exists(path, ec)) return Parse("", "", error);
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the settings file " + path.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An existing but empty file becomes "{}", so it is read as an object without members, under its
  // own path.
  return Parse(text.str().empty() ? "{}" : text.str(), path.string(), error);
}

}  // namespace gemglide
