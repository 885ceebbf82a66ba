// ShellSettings: the deployment settings of the app shell, read from the
// environment so that no address or tool is fixed in code.
//   GEMGLIDE_LOAD_TIME     minimum seconds the loader's bar takes (default 1.5, at most 60)
//   GEMGLIDE_PRIVACY_URL   the site that serves the privacy page (http or https)
//   GEMGLIDE_BROWSER       the program that opens a web page (default xdg-open)
//   GEMGLIDE_ANALYTICS_DIR the folder of the analytics file (default: the data folder)
//   GEMGLIDE_ANALYTICS_MAX_BYTES  the size at which the analytics file is
//                          rotated (default 1 MiB; three older files are kept)
//   GEMGLIDE_CONSENT       the advert consent answer: "ask" (the consent dialog
//                          when no answer is stored), "allow" or "deny" (this
//                          run's answer, nothing asked or stored); default
//                          "ask" in the window and "deny" headless, so that
//                          scripts and autoplay are never interrupted
//   GEMGLIDE_CONSENT_TEST  "1": test mode of the consent flow, which forgets
//                          the stored answer at every start
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gemglide {

enum class ConsentPreset { Ask, Allow, Deny };

struct ShellSettings {
  static constexpr float DefaultLoadTime = 1.5f;
  static constexpr std::uintmax_t DefaultAnalyticsMaxBytes = 1024 * 1024;
  // Smaller files would rotate every few events.
  static constexpr std::uintmax_t MinAnalyticsMaxBytes = 4096;
  // A minute: a longer loader screen is a typing slip, not a setting.
  static constexpr float MaxLoadTime = 60.0f;

  float loadTime = DefaultLoadTime;
  std::string privacySite;
  std::string browser = "xdg-open";
  std::string analyticsDir;  // "" = the data folder
  std::uintmax_t analyticsMaxBytes = DefaultAnalyticsMaxBytes;
  std::optional<ConsentPreset> consent;  // none: by back end (see ConsentFor)
  bool consentTestMode = false;

  // The consent preset of a run: the setting, else ask in a window and deny
  // headless.
  ConsentPreset ConsentFor(bool headless) const;

  // The settings from the environment; a bad value is reported in error
  // (each problem on its own line) and its default kept.
  static ShellSettings FromEnvironment(std::string& error);

  static const ShellSettings& Current();
  static void SetCurrent(ShellSettings settings);
};

}  // namespace gemglide
