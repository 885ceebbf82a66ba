// Statistics: the facade through which the game reports named analytics
// events. It only forwards: the analytics services (and the headless trace)
// install a sink; with none installed, events go nowhere. The retention
// events are worked out here from the first-launch time, each sent once per
// installation.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace gemglide {

class Statistics {
 public:
  // operation is the facade call that sent the event ("Send", "SendAF", ...).
  using Sink = std::function<void(const std::string& operation, const std::string& name, const nlohmann::json& params)>;
  static void SetSink(Sink sink);

  static void Send(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
  // Once-only attribution events.
  static void SendAF(const std::string& eventName);
  // Events for the general analytics service's own dashboards.
  static void SendES(const std::string& eventName, const nlohmann::json& params = nlohmann::json::object());
  // The retention events due now: a full day (or three) since the first
  // launch, and the first launch one (or three) calendar days ago.
  static void SendRetention();
  // The finished (or abandoned) game's report; the services take none, so
  // only the sink hears of it.
  static void SendGameOverData();
};

}  // namespace gemglide
