// Statistics: the facade through which the game reports named analytics
// events. It only forwards: the analytics services (and the headless trace)
// install a sink; with none installed, events go nowhere.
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
};

}  // namespace gemglide
