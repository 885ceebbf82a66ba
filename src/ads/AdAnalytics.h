// AdAnalytics: where the ad layer reports shown adverts and earned revenue —
// the game-analytics SDK's ad events and the general analytics service's
// named events. The program points these at its analytics services; unset
// hooks report nothing.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace gemglide {

struct AdAnalytics {
  // action ("show"), ad type ("rewarded_video", "interstitial"), the
  // network's name and the placement.
  std::function<void(const std::string& action, const std::string& adType, const std::string& network,
                     const std::string& placement)>
      adEvent;
  // Whether the general service passed its start-up check.
  std::function<bool()> hasService;
  std::function<void(const std::string& name, const nlohmann::json& parameters)> logEvent;

  static void Set(AdAnalytics hooks);
  static const AdAnalytics& Current();

  // The calls the ad layer makes; each does nothing when its hook is unset.
  static void AdEvent(const std::string& action, const std::string& adType, const std::string& network);
  // Sent only while the general service is there.
  static void LogEvent(const std::string& name, const nlohmann::json& parameters = nlohmann::json::object());
};

}  // namespace gemglide
