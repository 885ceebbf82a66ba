// What analytics costs the game thread: a turn's burst of ten events sent
// through Statistics to both services and the local sink, over a disk that
// keeps up and over one that takes 5 ms for every write (a slow card, a busy
// disk). The thread that writes the file takes the wait; the caller only
// queues lines, so both cases cost the same few microseconds, where writing
// in place would cost the slow disk's 5 ms per write. Between bursts (not
// timed) the file catches up, as it does between turns; "dropped" stays 0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "analytics/GameAnalytics.h"
#include "profile/Statistics.h"

namespace gemglide {
namespace {

class DiskStorage : public LineStorage {
 public:
  explicit DiskStorage(std::chrono::microseconds perWrite) : _perWrite(perWrite) {}
  bool Write(const std::string& lines, std::string&) override {
    if (_perWrite.count() > 0) std::this_thread::sleep_for(_perWrite);
    _bytes += lines.size();
    return true;
  }

 private:
  std::chrono::microseconds _perWrite;
  std::size_t _bytes = 0;
};

void SendEvents(benchmark::State& state, std::chrono::microseconds perWrite) {
  auto sink = std::make_shared<LocalAnalyticsSink>(std::make_unique<DiskStorage>(perWrite), "bench");
  GameAnalytics::Initialize(sink);
  AnalyticsService::SetApp(sink);
  InstallStatisticsServices();
  constexpr int kBurst = 10;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBurst; ++i) Statistics::Send("slide_block_first", {{"gameStatus", 3}});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    sink->Flush();  // the file catches up between bursts
  }
  state.counters["dropped"] = static_cast<double>(sink->Writer().Dropped());
  Statistics::SetServices(nullptr);
  GameAnalytics::ResetState();
  AnalyticsService::ResetState();
  sink->Flush();
}

void BM_SendOverAFastDisk(benchmark::State& state) { SendEvents(state, std::chrono::microseconds(0)); }
void BM_SendOverASlowDisk(benchmark::State& state) { SendEvents(state, std::chrono::milliseconds(5)); }

// Only the bursts are timed (manual time), not the waits between them.
BENCHMARK(BM_SendOverAFastDisk)->UseManualTime()->Iterations(300);
BENCHMARK(BM_SendOverASlowDisk)->UseManualTime()->Iterations(300);

}  // namespace
}  // namespace gemglide
