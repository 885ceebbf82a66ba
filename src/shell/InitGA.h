// InitGA: starts the analytics services, once per process.
//
// Two services: the game-analytics SDK (design events such as
// "game_loaded") and the general analytics service, whose start-up
// dependency check runs on a background thread and decides whether its
// events are sent at all (HasFirebase). Here both write to the local sink in
// the data folder; the check is whether that sink can be opened. Design
// events sent before the SDK is initialised are kept and written once it is.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/SingletonComponent.h"
#include "shell/LocalAnalyticsSink.h"

namespace gemglide {

// The game-analytics SDK's side: design events.
class GameAnalytics {
 public:
  static void Initialize(std::shared_ptr<LocalAnalyticsSink> sink);
  static bool IsInitialized();
  static void NewDesignEvent(const std::string& eventName);
  // An ad event: the action ("show"), the ad type, the network and the
  // placement. Dropped before the SDK is initialised.
  static void NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                         const std::string& placement);
  static void ResetState();
};

class InitGA : public SingletonComponent<InitGA> {
 public:
  static const char* TypeName() { return "InitGA"; }
  static constexpr const char* Tag = "InitGA-------";

  // Where the sink lives; set by the program before the game scene loads.
  static void SetDataDir(std::string dataDir);

  void Start() override;
  void OnDestroy() override;

  static bool IsInitialized() { return false; }  // nothing sets it: start always runs
  static bool HasFirebase() { return _hasFirebase.load(); }
  // The general service's application object (the sink), or null.
  static std::shared_ptr<LocalAnalyticsSink> App();
  // Sends an event to the general service while HasFirebase.
  static void LogEvent(const std::string& name, const nlohmann::json& parameters = nlohmann::json::object());
  // Waits for the dependency check to finish (tests, shutdown).
  static void WaitForCheck();
  static void ResetState();

 private:
  static inline std::atomic<bool> _hasFirebase{false};
};

}  // namespace gemglide
