#include "shell/ShellSettings.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gemglide {

namespace {
// Longer numbers could overflow; no analytics file needs them.
constexpr std::size_t kMaxDigits = 16;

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
      s.loadTime = t;
    } catch (const std::exception&) {
      error = std::string("GEMGLIDE_LOAD_TIME: not a number of seconds: \"") + v + "\"";
    }
  }
  if (const char* v = std::getenv("GEMGLIDE_PRIVACY_URL"); v && *v) s.privacySite = v;
  if (const char* v = std::getenv("GEMGLIDE_BROWSER"); v && *v) s.browser = v;
  if (const char* v = std::getenv("GEMGLIDE_ANALYTICS_DIR"); v && *v) s.analyticsDir = v;
  if (const char* v = std::getenv("GEMGLIDE_ANALYTICS_MAX_BYTES"); v && *v) {
    const std::string text(v);
    const bool digits = text.find_first_not_of("0123456789") == std::string::npos && text.size() < kMaxDigits;
    const std::uintmax_t bytes = digits ? std::stoull(text) : 0;
    if (bytes >= MinAnalyticsMaxBytes) {
      s.analyticsMaxBytes = bytes;
    } else {
      if (!error.empty()) error += "\n";
      error += "GEMGLIDE_ANALYTICS_MAX_BYTES: not a size of at least " + std::to_string(MinAnalyticsMaxBytes) +
               " bytes: \"" + text + "\"";
    }
  }
  return s;
}

const ShellSettings& ShellSettings::Current() { return CurrentState(); }
void ShellSettings::SetCurrent(ShellSettings settings) { CurrentState() = std::move(settings); }

}  // namespace gemglide
