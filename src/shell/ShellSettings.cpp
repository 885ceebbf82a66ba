/*
 * Turns environment variables into one ShellSettings value and holds the value in force for the
 * run. FromEnvironment starts from the defaults and overwrites a field only when its variable
 * passes the checks, collecting problems as text instead of failing. It does not install its
 * result: the caller passes that to SetCurrent, and readers get it from Current.
 */
#include "shell/ShellSettings.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gemglide {

namespace {
// Longer numbers could overflow; no analytics file needs them.
constexpr std::size_t kMaxDigits = 16;

// Made on first use, so Current gives the defaults when SetCurrent has not been called.
ShellSettings& CurrentState() {
  static ShellSettings settings;
  return settings;
}

void AddError(std::string& error, const std::string& problem) {
  if (!error.empty()) error += "\n";
  error += problem;
}

}  // namespace

// An explicit setting wins in both modes; headless matters only when none was given.
ConsentPreset ShellSettings::ConsentFor(bool headless) const {
  if (consent) return *consent;
  return headless ? ConsentPreset::Deny : ConsentPreset::Ask;
}

ShellSettings ShellSettings::FromEnvironment(std::string& error) {
  ShellSettings s;
  // Unset and empty variables are treated alike throughout: the default stays and no error is
  // reported.
  if (const char* v = std::getenv("GEMGLIDE_LOAD_TIME"); v && *v) {
    try {
      std::size_t used = 0;
      const float t = std::stof(v, &used);
      // stof stops at the first character it can't use, so "1.5s" gives 1.5 with 3 of 4 characters
      // used and is refused. It also accepts "inf" and "nan", hence isfinite. The throw joins
      // stof's own failures in the catch below.
      if (used != std::string(v).size() || !std::isfinite(t) || t < 0.0f) throw std::invalid_argument(v);
      if (t > MaxLoadTime) {
        error = std::string("GEMGLIDE_LOAD_TIME: at most 60 seconds, not \"") + v + "\"";
      } else {
        s.loadTime = t;
      }
    } catch (const std::exception&) {
      AddError(error, std::string("GEMGLIDE_LOAD_TIME: not a number of seconds: \"") + v + "\"");
    }
  }
  if (const char* v = std::getenv("GEMGLIDE_CONSENT"); v && *v) {
    const std::string value = v;
    if (value == "ask") {
      s.consent = ConsentPreset::Ask;
    } else if (value == "allow") {
      s.consent = ConsentPreset::Allow;
    } else if (value == "deny") {
      s.consent = ConsentPreset::Deny;
    } else {
      AddError(error, "GEMGLIDE_CONSENT: not \"ask\", \"allow\" or \"deny\": \"" + value + "\"");
    }
  }
  if (const char* v = std::getenv("GEMGLIDE_CONSENT_TEST"); v && *v) {
    const std::string value = v;
    if (value == "1" || value == "true" || value == "yes" || value == "on") {
      s.consentTestMode = true;
    } else if (value != "0" && value != "false" && value != "no" && value != "off") {
      AddError(error, "GEMGLIDE_CONSENT_TEST: not 1 or 0: \"" + value + "\"");
    }
  }
  if (const char* v = std::getenv("GEMGLIDE_PRIVACY_URL"); v && *v) s.privacySite = v;
  if (const char* v = std::getenv("GEMGLIDE_BROWSER"); v && *v) s.browser = v;
  if (const char* v = std::getenv("GEMGLIDE_ANALYTICS_DIR"); v && *v) s.analyticsDir = v;
  if (const char* v = std::getenv("GEMGLIDE_ANALYTICS_MAX_BYTES"); v && *v) {
    const std::string text(v);
    // Checked before stoull, which would accept "-1" and wrap it to a huge number. At most 15
    // digits pass.
    const bool digits = text.find_first_not_of("0123456789") == std::string::npos && text.size() < kMaxDigits;
    // Text that isn't a plain number becomes 0, which is below the minimum and so ends in the same
    // error as a size that is too small.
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
// Overwrites the one shared object, so a reference obtained earlier from Current sees the new
// values.
void ShellSettings::SetCurrent(ShellSettings settings) { CurrentState() = std::move(settings); }

}  // namespace gemglide
