// ShellSettings: the deployment settings of the app shell, read from the
// environment so that no address or tool is fixed in code.
//   GEMGLIDE_LOAD_TIME     minimum seconds the loader's bar takes (default 1.5)
//   GEMGLIDE_PRIVACY_URL   the site that serves the privacy page (http or https)
//   GEMGLIDE_BROWSER       the program that opens a web page (default xdg-open)
//   GEMGLIDE_ANALYTICS_DIR the folder of the analytics file (default: the data folder)
//   GEMGLIDE_ANALYTICS_MAX_BYTES  the size at which the analytics file is
//                          rotated (default 1 MiB; three older files are kept)
#pragma once

#include <cstdint>
#include <string>

namespace gemglide {

struct ShellSettings {
  static constexpr float DefaultLoadTime = 1.5f;
  static constexpr std::uintmax_t DefaultAnalyticsMaxBytes = 1024 * 1024;
  // Smaller files would rotate every few events.
  static constexpr std::uintmax_t MinAnalyticsMaxBytes = 4096;

  float loadTime = DefaultLoadTime;
  std::string privacySite;
  std::string browser = "xdg-open";
  std::string analyticsDir;  // "" = the data folder
  std::uintmax_t analyticsMaxBytes = DefaultAnalyticsMaxBytes;

  // The settings from the environment; a bad value is reported in error and
  // its default kept.
  static ShellSettings FromEnvironment(std::string& error);

  static const ShellSettings& Current();
  static void SetCurrent(ShellSettings settings);
};

}  // namespace gemglide
