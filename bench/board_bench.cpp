// The board's per-pass work: letting everything fall and clearing full rows
// on a nearly full board, the heaviest case a turn meets.
#include <benchmark/benchmark.h>

#include "board/Blocks.h"
#include "data/Tools.h"

namespace gemglide {
namespace {

// Nine rows of blocks with one gap each, and a block hanging in the top row
// over the gap column so that every pass has falls and a full row.
BoardData NearlyFullBoard() {
  BoardData data{};
  Tools::SetSeed(1);
  for (int hang = 0; hang < 9; ++hang) {
    const int gap = Tools::GetNumFromRange(0, 7);
    int lie = 0;
    while (lie < 8) {
      if (lie == gap) {
        ++lie;
        continue;
      }
      int length = Tools::GetNumFromRange(1, 4);
      const int limit = lie < gap ? gap : 8;
      if (lie + length > limit) length = limit - lie;
      const int pos = hang * 8 + lie;
      data[static_cast<std::size_t>(pos)] = MakeRecord(length, Tools::GetNumFromRange(1, 5), pos);
      lie += length;
    }
  }
  return data;
}

void BM_DownAndClearNearlyFullBoard(benchmark::State& state) {
  const std::string board = Blocks::ToJson(NearlyFullBoard());
  std::vector<int> clearHang;
  std::vector<CellRecord> specials;
  for (auto _ : state) {
    state.PauseTiming();
    Blocks::SetBlocksData(*Blocks::FromJson(board));
    Blocks::SetBlockDataByIndex(79, MakeRecord(1, 1, 79));
    Blocks::UpdateMap();
    state.ResumeTiming();
    benchmark::DoNotOptimize(Blocks::DownBlocks());
    benchmark::DoNotOptimize(Blocks::ClearBlocks(clearHang, specials));
  }
}
BENCHMARK(BM_DownAndClearNearlyFullBoard);

void BM_DownOnSettledBoard(benchmark::State& state) {
  Blocks::SetBlocksData(NearlyFullBoard());
  for (auto _ : state) benchmark::DoNotOptimize(Blocks::DownBlocks());
}
BENCHMARK(BM_DownOnSettledBoard);

}  // namespace
}  // namespace gemglide
