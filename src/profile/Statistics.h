// Statistics: the facade through which the game reports named analytics
// events.
//
// Every event goes, by name, to the game-analytics service as a design event
// and, while the general analytics service passed its start-up check, to
// that service too; the parameters callers pass are accepted and not sent.
// The services are installed by the layer that owns them (a build or a test
// without them sends nothing), and an observer (the headless trace, tests)
// hears every call with its parameters. The retention events are worked out
// here from the first-launch time, each sent once per installation.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace gemglide {

// The two analytics services as the facade sees them. Calls must return at
// once: the game thread never waits for a service.
class AnalyticsServices {
 public:
  virtual ~AnalyticsServices() = default;
  // A design event, by name, to the game-analytics service.
  virtual void DesignEvent(const std::string& eventName) = 0;
  // Whether the general service passed its start-up check.
  virtual bool HasGeneralService() const = 0;
  // An event without parameters to the general service.
  virtual void GeneralEvent(const std::string& eventName) = 0;
};

class Statistics {
 public:
  // operation is the facade call that sent the event ("Send", "SendAF", ...).
  using Sink = std::function<void(const std::string& operation, const std::string& name, const nlohmann::json& params)>;
  // The observer of every call; nullptr switches it off.
  static void SetSink(Sink sink);
  // Where events are delivered; nullptr: nowhere.
  static void SetServices(std::shared_ptr<AnalyticsServices> services);

  static void Send(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
  // Once-only attribution events (the callers keep the flags).
  static void SendAF(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
  // Events that the event log would also hear of.
  static void SendES(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
  // The retention events due now: a full day (or three) since the first
  // launch, and the first launch one (or three) calendar days ago.
  static void SendRetention();
  // The finished (or abandoned) game's report; the services take none, so
  // only the observer hears of it.
  static void SendGameOverData();
};

}  // namespace gemglide
