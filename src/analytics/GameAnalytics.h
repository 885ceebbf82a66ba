// GameAnalytics: the game-analytics service — design events by name, and the
// ad events of the advert layer (action, ad type, network, placement).
//
// Events that come before the service is initialised (the loader's
// "game_loaded" may) are kept, up to a bound, and written once it is; a
// service initialised without a sink (its file could not be opened) drops
// everything instead of keeping it. Any thread may send.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "analytics/LocalAnalyticsSink.h"

namespace gemglide {

class GameAnalytics {
 public:
  static constexpr const char* Sdk = "game";
  static constexpr std::size_t MaxEarlyEvents = 256;

  // Starts the service; null: it runs without a place to write to.
  static void Initialize(std::shared_ptr<LocalAnalyticsSink> sink);
  static bool IsInitialized();
  static void NewDesignEvent(const std::string& eventName);
  // action "show" ..., adType "RewardedVideo" / "Interstitial" / "Banner".
  static void NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                         const std::string& placement);
  static void ResetState();
};

// AnalyticsService: the general analytics service. It is used only once its
// start-up check has succeeded (SetApp with a sink); until then, and when
// the check failed, its events are skipped.
class AnalyticsService {
 public:
  static constexpr const char* Sdk = "service";

  static void SetApp(std::shared_ptr<LocalAnalyticsSink> app);
  static std::shared_ptr<LocalAnalyticsSink> App();
  static bool Available();
  // An event with named parameters (none for the facade's events).
  static void LogEvent(const std::string& name, const nlohmann::json& parameters = nlohmann::json::object());
  static void ResetState();
};

// Routes the game's Statistics facade to the two services above.
void InstallStatisticsServices();

}  // namespace gemglide
