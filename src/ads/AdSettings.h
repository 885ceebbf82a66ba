// AdSettings: how adverts behave in this run — a deployment setting, from
// the settings file and the environment (which wins), never from code.
//   ads               "house" (the default: the house network), "off" (no
//                     advert ever loads, so no offer is ever made) or
//                     "plan:FILE" (the house network following the fault
//                     plan in FILE)                       GEMGLIDE_ADS
//   ad_card_seconds   the rewarded card's count-down (5)  GEMGLIDE_AD_CARD_SECONDS
//   ad_close_seconds  before an interstitial can be closed (2)
//                                                         GEMGLIDE_AD_CLOSE_SECONDS
//   ad_cap_seconds    at most one interstitial in this much play (180)
//                                                         GEMGLIDE_AD_CAP_SECONDS
//   ad_app_key        the plug-in's application key, 9 lowercase hexadecimal
//                     characters                          GEMGLIDE_AD_APP_KEY
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace gemglide {

struct AdSettings {
  enum class Mode { House, Off, Plan };
  static constexpr const char* DefaultAppKey = "6a1c0e9b3";
  // A longer wait than this is taken for a mistake.
  static constexpr float MaxSeconds = 86400.0f;

  Mode mode = Mode::House;
  std::string planFile;
  float cardSeconds = 5.0f;
  float closeDelaySeconds = 2.0f;
  float capSeconds = 180.0f;
  std::string appKey = DefaultAppKey;

  // The members above of a settings file's object; a member that is absent
  // keeps its value in base. Throws std::runtime_error naming source and
  // the member at fault.
  static AdSettings FromJson(const nlohmann::json& root, const std::string& source, AdSettings base);
  // base with every GEMGLIDE_AD* variable that is set put over it; throws
  // naming the variable at fault.
  static AdSettings WithEnvironment(AdSettings base);
};

}  // namespace gemglide
