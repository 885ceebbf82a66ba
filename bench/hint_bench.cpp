// The idle hint searches every single slide on a copy of the board, on the
// main thread, in the frame in which it becomes due. This measures the worst
// board we know of — every row "a..a..a." so that each block has wide slide
// ranges, every slide drops the block down a column, and no row ever clears,
// so the search cannot stop early — against the naive alternative of parsing
// the board's JSON form afresh for every trial.
#include <benchmark/benchmark.h>

#include "WorstBoard.h"
#include "board/Blocks.h"

namespace gemglide {
namespace {

using bench::WorstCaseBoard;

int CountTrials() {
  int trials = 0;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (!Blocks::HaveBlock(pos)) continue;
    const auto [left, right] = Blocks::GetEdgeIndex(*Blocks::GetBlockDataByIndex(pos));
    trials += right - left;
  }
  return trials;
}

void BM_HintSearchWorstCase(benchmark::State& state) {
  WorstCaseBoard();
  state.counters["trials"] = CountTrials();
  for (auto _ : state) benchmark::DoNotOptimize(Blocks::GetClearTip());
}
BENCHMARK(BM_HintSearchWorstCase)->Unit(benchmark::kMicrosecond);

void BM_ParsePerTrialBaseline(benchmark::State& state) {
  WorstCaseBoard();
  const int trials = CountTrials();
  const std::string json = Blocks::ToJson(Blocks::GetBlocksData());
  state.counters["trials"] = trials;
  for (auto _ : state) {
    for (int i = 0; i < trials; ++i) benchmark::DoNotOptimize(Blocks::FromJson(json));
  }
}
BENCHMARK(BM_ParsePerTrialBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gemglide
