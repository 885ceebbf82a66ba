#include "shell/ShellSettings.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gemglide {

namespace {
ShellSettings& CurrentState() {
  static ShellSettings settings;
  return settings;
}
}  // namespace

ShellSettings ShellSettings::FromEnvironment(std::string& error) {
  ShellSettings s;
  if (const char* v = std::getenv("GEMGLIDE_LOAD_TIME"); v && *v) {
    try {
      std::size_t used = 0;
      const float t = std::stof(v, &used);
      if (used != std::string(v).size() || !std::isfinite(t) || t < 0.0f) throw std::invalid_argument(v);
      if (t > MaxLoadTime) {
        error = std::string("GEMGLIDE_LOAD_TIME: at most 60 seconds, not \"") + v + "\"";
      } else {
        s.loadTime = t;
      }
    } catch (const std::exception&) {
      error = std::string("GEMGLIDE_LOAD_TIME: not a number of seconds: \"") + v + "\"";
    }
  }
  if (const char* v = std::getenv("GEMGLIDE_PRIVACY_URL"); v && *v) s.privacySite = v;
  if (const char* v = std::getenv("GEMGLIDE_BROWSER"); v && *v) s.browser = v;
  return s;
}

const ShellSettings& ShellSettings::Current() { return CurrentState(); }
void ShellSettings::SetCurrent(ShellSettings settings) { CurrentState() = std::move(settings); }

}  // namespace gemglide
