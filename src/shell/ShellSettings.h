// ShellSettings: the deployment settings of the app shell, read from the
// environment so that no address or tool is fixed in code.
//   GEMGLIDE_LOAD_TIME     minimum seconds the loader's bar takes (default 1.5, at most 60)
//   GEMGLIDE_PRIVACY_URL   the site that serves the privacy page (http or https)
//   GEMGLIDE_BROWSER       the program that opens a web page (default xdg-open)
#pragma once

#include <string>

namespace gemglide {

struct ShellSettings {
  static constexpr float DefaultLoadTime = 1.5f;
  // A minute: a longer loader screen is a typing slip, not a setting.
  static constexpr float MaxLoadTime = 60.0f;

  float loadTime = DefaultLoadTime;
  std::string privacySite;
  std::string browser = "xdg-open";

  // The settings from the environment; a bad value is reported in error and
  // its default kept.
  static ShellSettings FromEnvironment(std::string& error);

  static const ShellSettings& Current();
  static void SetCurrent(ShellSettings settings);
};

}  // namespace gemglide
