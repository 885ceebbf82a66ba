#include "shell/InitGA.h"

#include <mutex>
#include <vector>

#include "data/Log.h"

namespace gemglide {

namespace {

struct AnalyticsState {
  std::mutex mutex;
  std::string dataDir;
  std::shared_ptr<LocalAnalyticsSink> gameSink;
  std::vector<std::string> earlyDesignEvents;
  std::shared_ptr<LocalAnalyticsSink> app;
  std::thread check;
};

AnalyticsState& State() {
  static AnalyticsState state;
  return state;
}

}  // namespace

void GameAnalytics::Initialize(std::shared_ptr<LocalAnalyticsSink> sink) {
  std::vector<std::string> early;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().gameSink = sink;
    early.swap(State().earlyDesignEvents);
  }
  if (sink) {
    for (const auto& name : early) sink->Send("game", name, {{"type", "design"}});
  }
}

bool GameAnalytics::IsInitialized() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().gameSink != nullptr;
}

void GameAnalytics::NewDesignEvent(const std::string& eventName) {
  std::shared_ptr<LocalAnalyticsSink> sink;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    sink = State().gameSink;
    if (!sink) {
      State().earlyDesignEvents.push_back(eventName);
      return;
    }
  }
  sink->Send("game", eventName, {{"type", "design"}});
}

void GameAnalytics::NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                               const std::string& placement) {
  std::shared_ptr<LocalAnalyticsSink> sink;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    sink = State().gameSink;
  }
  if (sink) {
    sink->Send("game", action, {{"type", "ad"}, {"ad_type", adType}, {"ad_network", network}, {"placement", placement}});
  }
}

void GameAnalytics::ResetState() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().gameSink.reset();
  State().earlyDesignEvents.clear();
}

void InitGA::SetDataDir(std::string dataDir) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().dataDir = std::move(dataDir);
}

void InitGA::Start() {
  if (IsInitialized()) return;
  std::string dataDir;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    dataDir = State().dataDir;
  }
  // The game-analytics SDK starts at once (on every platform here).
  std::string error;
  auto gameSink = LocalAnalyticsSink::Open(dataDir, error);
  if (gameSink) GameAnalytics::Initialize(gameSink);
  // The general service's dependency check completes on a background thread.
  WaitForCheck();
  State().check = std::thread([dataDir] {
    std::string why;
    auto sink = LocalAnalyticsSink::Open(dataDir, why);
    if (!sink) {
      Log::Error(Tag, "analytics dependencies unavailable", why);
      _hasFirebase = false;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(State().mutex);
      State().app = sink;
    }
    _hasFirebase = true;
  });
}

void InitGA::OnDestroy() {
  WaitForCheck();
  SingletonComponent<InitGA>::OnDestroy();
}

std::shared_ptr<LocalAnalyticsSink> InitGA::App() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().app;
}

void InitGA::LogEvent(const std::string& name, const nlohmann::json& parameters) {
  if (!HasFirebase()) return;
  if (auto app = App()) app->Send("service", name, {{"parameters", parameters}});
}

void InitGA::WaitForCheck() {
  if (State().check.joinable()) State().check.join();
}

void InitGA::ResetState() {
  WaitForCheck();
  std::lock_guard<std::mutex> lock(State().mutex);
  State().app.reset();
  State().dataDir.clear();
  _hasFirebase = false;
  ResetSingleton();
}

}  // namespace gemglide
