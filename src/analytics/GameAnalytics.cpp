/*
 * Sends events from the game to two services, each with its own locked state and sink. Game events
 * pass through SendGame, which keeps early ones until Initialize replays them; general events are
 * skipped while no app sink is set. The Statistics facade reaches both through StatisticsServices.
 * Sinks are copied out under the lock and used after it is released, so a reset on another thread
 * cannot free one in use.
 */
#include "analytics/GameAnalytics.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "profile/Statistics.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

struct GameState {
  std::mutex mutex;
  bool initialized = false;
  std::shared_ptr<LocalAnalyticsSink> sink;
  std::vector<std::pair<std::string, nlohmann::json>> early;
};

GameState& Game() {
  static GameState state;
  return state;
}

struct ServiceState {
  std::mutex mutex;
  std::shared_ptr<LocalAnalyticsSink> app;
  // Atomic, so that LogEvent can turn events away without taking the mutex.
  std::atomic<bool> available{false};
};

ServiceState& Service() {
  static ServiceState state;
  return state;
}

void SendGame(const std::string& name, nlohmann::json fields) {
  std::shared_ptr<LocalAnalyticsSink> sink;
  {
    std::lock_guard<std::mutex> lock(Game().mutex);
    if (!Game().initialized) {
      // Once 256 events are kept, further ones are dropped, so the oldest survive.
      if (Game().early.size() < GameAnalytics::MaxEarlyEvents) Game().early.emplace_back(name, std::move(fields));
      return;
    }
    sink = Game().sink;
  }
  // Null when the service was initialised without a sink; the event then ends here.
  if (sink) sink->Send(GameAnalytics::Sdk, name, fields);
}

class StatisticsServices : public AnalyticsServices {
 public:
  void DesignEvent(const std::string& eventName) override { GameAnalytics::NewDesignEvent(eventName); }
  bool HasGeneralService() const override { return AnalyticsService::Available(); }
  void GeneralEvent(const std::string& eventName) override { AnalyticsService::LogEvent(eventName); }
};

}  // namespace

void GameAnalytics::Initialize(std::shared_ptr<LocalAnalyticsSink> sink) {
  std::vector<std::pair<std::string, nlohmann::json>> early;
  {
    std::lock_guard<std::mutex> lock(Game().mutex);
    Game().initialized = true;
    Game().sink = sink;
    // Taken in the same locked step that sets initialized, so an event is either in this list or
    // sent directly, never both or lost between.
    early.swap(Game().early);
  }
  if (!sink) return;
  // The kept events go out in their arrival order. The sink stamps the time in Send, so they carry
  // the time of this replay.
  for (const auto& [name, fields] : early) sink->Send(Sdk, name, fields);
}

bool GameAnalytics::IsInitialized() {
  std::lock_guard<std::mutex> lock(Game().mutex);
  return Game().initialized;
}

void GameAnalytics::NewDesignEvent(const std::string& eventName) { SendGame(eventName, {{"type", "design"}}); }

void GameAnalytics::NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                               const std::string& placement) {
  SendGame(action, {{"type", "ad"}, {"ad_type", adType}, {"ad_network", network}, {"placement", placement}});
}

// Events sent after this are kept again until the next Initialize.
void GameAnalytics::ResetState() {
  std::lock_guard<std::mutex> lock(Game().mutex);
  Game().initialized = false;
  Game().sink.reset();
  Game().early.clear();
}

void AnalyticsService::SetApp(std::shared_ptr<LocalAnalyticsSink> app) {
  std::lock_guard<std::mutex> lock(Service().mutex);
  // Must come before the move below, which leaves app null.
  Service().available = app != nullptr;
  Service().app = std::move(app);
}

std::shared_ptr<LocalAnalyticsSink> AnalyticsService::App() {
  std::lock_guard<std::mutex> lock(Service().mutex);
  return Service().app;
}

bool AnalyticsService::Available() { return Service().available.load(); }

void AnalyticsService::LogEvent(const std::string& name, const nlohmann::json& parameters) {
  if (!Available()) return;
  nlohmann::json fields = nlohmann::json::object();
  // Parameters are nested under one key, so they cannot clash with the sink's own fields. Empty or
  // non-object ones add no key.
  if (parameters.is_object() && !parameters.empty()) fields["parameters"] = parameters;
  // Checked again because SetApp(nullptr) may run on another thread after the Available test.
  if (auto app = App()) app->Send(Sdk, name, fields);
}

void AnalyticsService::ResetState() { SetApp(nullptr); }

void InstallStatisticsServices() { Statistics::SetServices(std::make_shared<StatisticsServices>()); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("GameAnalytics", [] {
  GameAnalytics::ResetState();
  AnalyticsService::ResetState();
});

}  // namespace gemglide
