// The board model's side of the hints: it hands its board to the solver,
// which works on its own copy.
#include "board/Blocks.h"

namespace gemglide {

namespace {

BlocksTip& Solver() {
  auto& tip = Blocks::State().blocksTip;
  if (!tip) tip = std::make_shared<BlocksTip>();
  return *tip;
}

}  // namespace

std::optional<MoveData> Blocks::GetClearTip() { return Solver().GetClearTips(GetBlocksData()); }

int Blocks::CheckGoldWillClear(const MoveData& moveData) {
  if (!BlocksHaveSpecialGold()) return -1;
  return Solver().CheckGoldWillClear(GetBlocksData(), moveData);
}

}  // namespace gemglide
