// InitGA: starts the analytics services, once per process.
//
// Two services (analytics/GameAnalytics.h): the game-analytics service,
// initialised at once at start, and the general analytics service, whose
// start-up dependency check runs on a background thread and decides whether
// its events are sent at all (HasFirebase). Here both write to the one local
// sink (analytics.jsonl, in the folder the settings name); the check is
// whether that file can be opened. Design events sent before the start are
// kept and written once it has run.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "analytics/GameAnalytics.h"
#include "analytics/LocalAnalyticsSink.h"
#include "engine/SingletonComponent.h"

namespace gemglide {

class InitGA : public SingletonComponent<InitGA> {
 public:
  static const char* TypeName() { return "InitGA"; }
  static constexpr const char* Tag = "InitGA-------";

  // Where the sink lives and how big it may grow; set by the program before
  // the game scene loads.
  static void Configure(AnalyticsFileSettings settings);

  void Start() override;
  void OnDestroy() override;

  static bool IsInitialized() { return false; }  // nothing sets it: start always runs
  static bool HasFirebase() { return AnalyticsService::Available(); }
  // The general service's application object (the sink), or null.
  static std::shared_ptr<LocalAnalyticsSink> App() { return AnalyticsService::App(); }
  // Sends an event to the general service while HasFirebase.
  static void LogEvent(const std::string& name, const nlohmann::json& parameters = nlohmann::json::object()) {
    AnalyticsService::LogEvent(name, parameters);
  }
  // Waits for the dependency check to finish (tests, shutdown).
  static void WaitForCheck();
  // Writes what the services have queued, then forgets them.
  static void ResetState();
};

}  // namespace gemglide
