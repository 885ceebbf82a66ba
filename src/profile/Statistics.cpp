/*
 * Passes named events to an optional observer and to optional analytics services, and works out
 * which retention events are due. Both targets sit in function-local statics that start empty, and
 * either may be set without the other. The three Send calls share Deliver, while the game-over
 * report goes to the observer alone.
 */
#include "profile/Statistics.h"

#include "data/Tools.h"
#include "profile/AFData.h"
#include "profile/Player.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

Statistics::Sink& SinkSlot() {
  static Statistics::Sink sink;
  return sink;
}

std::shared_ptr<AnalyticsServices>& ServicesSlot() {
  static std::shared_ptr<AnalyticsServices> services;
  return services;
}

// The three sending operations deliver alike; only the observer tells them
// apart.
void Deliver(const char* operation, const std::string& eventName, const nlohmann::json& params) {
  // Runs before the early return below, so the observer hears events even when no services are
  // installed.
  if (SinkSlot()) SinkSlot()(operation, eventName, params);
  // The local shared_ptr copy keeps the services alive through these calls even if one of them
  // leads to SetServices.
  const std::shared_ptr<AnalyticsServices> services = ServicesSlot();
  if (!services) return;
  services->DesignEvent(eventName);
  if (services->HasGeneralService()) services->GeneralEvent(eventName);
}

}  // namespace

void Statistics::SetSink(Sink sink) { SinkSlot() = std::move(sink); }
void Statistics::SetServices(std::shared_ptr<AnalyticsServices> services) { ServicesSlot() = std::move(services); }

void Statistics::Send(const std::string& eventName, const nlohmann::json& params) { Deliver("Send", eventName, params); }

void Statistics::SendAF(const std::string& eventName, const nlohmann::json& params) {
  Deliver("SendAF", eventName, params);
}

void Statistics::SendES(const std::string& eventName, const nlohmann::json& params) {
  Deliver("SendES", eventName, params);
}

void Statistics::SendGameOverData() {
  if (SinkSlot()) SinkSlot()("SendGameOverData", "", nlohmann::json::object());
}

void Statistics::SendRetention() {
  const auto day = static_cast<std::int64_t>(Tools::OneDayMilliseconds);
  const std::int64_t first = Player::GetFirstOpenAppTime();
  const std::int64_t elapsed = Tools::GetLocalEpochMillis() - first;
  // Calendar days from the first launch to the end of today (23:59:59).
  const DateTime firstOpen{Tools::ToLocal(0).wallMillis + first};
  const std::int64_t nowWall = Tools::Now().wallMillis;
  // The second modulo keeps the remainder non-negative for times before the epoch. With a day of
  // 10, a time of -3 gives remainder 7 and a day start of -10.
  const std::int64_t todayStart = nowWall - ((nowWall % day) + day) % day;
  const int days = Tools::DiffDays(firstOpen, DateTime{todayStart + day - 1000});

  // Both bounds are inclusive and the windows leave a gap: 30 hours after the first launch matches
  // this one, 50 hours matches neither.
  if (elapsed >= day && elapsed <= 2 * day) SendAFOnce(&AFData::day1_retention_24h, "day1_retention_24h");
  if (elapsed >= 3 * day && elapsed <= 4 * day) SendAFOnce(&AFData::day3_retention_72h, "day3_retention_72h");
  // Tested independently of the elapsed-time windows, so one call can reach both kinds of event.
  if (days == 1) SendAFOnce(&AFData::day1_retention, "day1_retention");
  if (days == 3) SendAFOnce(&AFData::day3_retention, "day3_retention");
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Statistics", [] {
  Statistics::SetSink(nullptr);
  Statistics::SetServices(nullptr);
});

}  // namespace gemglide
