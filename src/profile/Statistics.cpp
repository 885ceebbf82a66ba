#include "profile/Statistics.h"

namespace gemglide {

namespace {

Statistics::Sink& SinkSlot() {
  static Statistics::Sink sink;
  return sink;
}

}  // namespace

void Statistics::SetSink(Sink sink) { SinkSlot() = std::move(sink); }

void Statistics::Send(const std::string& eventName, const nlohmann::json& params) {
  if (SinkSlot()) SinkSlot()("Send", eventName, params);
}

void Statistics::SendAF(const std::string& eventName) {
  if (SinkSlot()) SinkSlot()("SendAF", eventName, nlohmann::json::object());
}

}  // namespace gemglide
