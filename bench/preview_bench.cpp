// The drag preview works out, each time a drag crosses a half column, where
// the block would land and which rows would clear, on a copy of the board,
// in the frame of the drag. Its budget is 1 % of a 60 Hz frame (167 us).
// This measures it on the worst board of the hint benchmark — every row
// "a..a..a.", so a slid block drops down a free column — for the slide that
// falls farthest (the top row's first block, one column right, down nine
// rows), for every slide of that board in turn, and for the whole update of
// the preview on screen (worked out and its parts placed).
#include <benchmark/benchmark.h>

#include <vector>

#include "WorstBoard.h"
#include "board/Blocks.h"
#include "engine/Node.h"
#include "presentation/preview/DragPreview.h"
#include "presentation/preview/SlidePreview.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/PlayerRecords.h"

namespace gemglide {
namespace {

using bench::WorstCaseBoard;

constexpr int kTopRowFirstBlock = 72;

std::vector<MoveData> EverySlide() {
  std::vector<MoveData> moves;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    if (!Blocks::HaveBlock(pos)) continue;
    const auto [left, right] = Blocks::GetEdgeIndex(*Blocks::GetBlockDataByIndex(pos));
    for (int lie = left; lie <= right; ++lie) {
      if (lie != Blocks::GetLieByPos(pos)) moves.push_back({lie - Blocks::GetLieByPos(pos), 0, pos});
    }
  }
  return moves;
}

void BM_PreviewFarthestFall(benchmark::State& state) {
  WorstCaseBoard();
  const MoveData move{1, 0, kTopRowFirstBlock};
  for (auto _ : state) benchmark::DoNotOptimize(PreviewSlide(Blocks::Current(), move));
}
BENCHMARK(BM_PreviewFarthestFall)->Unit(benchmark::kMicrosecond);

void BM_PreviewEverySlide(benchmark::State& state) {
  WorstCaseBoard();
  const std::vector<MoveData> moves = EverySlide();
  for (auto _ : state) {
    for (const MoveData& move : moves) benchmark::DoNotOptimize(PreviewSlide(Blocks::Current(), move));
  }
  state.counters["slides"] = static_cast<double>(moves.size());
  // Time per preview: the figure to hold against the budget.
  state.counters["per_preview"] = benchmark::Counter(static_cast<double>(state.iterations() * moves.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PreviewEverySlide)->Unit(benchmark::kMicrosecond);

void BM_PreviewShownOnScreen(benchmark::State& state) {
  WorstCaseBoard();
  // A player past the guided game, who sees the preview.
  GuideData guide;
  guide.end = true;
  ManagerLocalData::SetTableData("GUIDE", guide);
  Player::InitData();
  const std::shared_ptr<Node> layer = Node::Create("layer");
  DragPreview& preview = DragPreview::AddTo(*layer);
  int columns = 1;
  for (auto _ : state) {
    // Back and forth across a column: every call works the preview out anew.
    preview.Show(kTopRowFirstBlock, columns);
    columns = 3 - columns;
  }
  if (!preview.Shown()) state.SkipWithError("the preview did not show");
}
BENCHMARK(BM_PreviewShownOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gemglide
