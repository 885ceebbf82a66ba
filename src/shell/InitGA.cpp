#include "shell/InitGA.h"

#include <mutex>

#include "data/Log.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

struct StartState {
  std::mutex mutex;
  AnalyticsFileSettings settings;
  std::thread check;
};

StartState& State() {
  static StartState state;
  return state;
}

}  // namespace

void InitGA::Configure(AnalyticsFileSettings settings) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().settings = std::move(settings);
}

void InitGA::Start() {
  if (IsInitialized()) return;
  AnalyticsFileSettings settings;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    settings = State().settings;
  }
  // The game-analytics service starts at once (on every platform here); the
  // two services share the one file.
  std::string error;
  std::shared_ptr<LocalAnalyticsSink> sink = LocalAnalyticsSink::Open(settings, error);
  GameAnalytics::Initialize(sink);
  // The general service's dependency check completes on a background thread.
  WaitForCheck();
  State().check = std::thread([sink, error] {
    if (!sink) {
      Log::Error(Tag, "analytics dependencies unavailable", error);
      AnalyticsService::SetApp(nullptr);
      return;
    }
    AnalyticsService::SetApp(sink);
  });
}

void InitGA::OnDestroy() {
  WaitForCheck();
  SingletonComponent<InitGA>::OnDestroy();
}

void InitGA::WaitForCheck() {
  if (State().check.joinable()) State().check.join();
}

void InitGA::ResetState() {
  WaitForCheck();
  GameAnalytics::ResetState();
  AnalyticsService::ResetState();
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().settings = AnalyticsFileSettings{};
  }
  ResetSingleton();
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("InitGA", [] {
  InitGA::ResetState();
});

}  // namespace gemglide
