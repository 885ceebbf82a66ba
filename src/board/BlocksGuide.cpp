// The guided first game: the fixed rows that rise instead of random ones
// while the player is taught the move.
#include "board/Blocks.h"
#include "data/Constant.h"

namespace gemglide {

namespace {

struct ScriptBlock {
  int length;
  BlockColor color;
  int lie;
};
using ScriptRow = std::vector<ScriptBlock>;

using C = BlockColor;

// The first script: rows 0 and 1 rise first and teach the slide that
// completes the bottom row.
const std::vector<ScriptRow> kClassicScript = {
    {{2, C::Blue, 0}, {3, C::Blue, 3}},
    {{2, C::Green, 0}, {3, C::Green, 2}},
    {{2, C::Pink, 0}, {4, C::Pink, 4}},
    {{2, C::Red, 0}, {2, C::Yellow, 4}, {2, C::Blue, 6}},
    {{3, C::Green, 0}, {3, C::Pink, 5}},
    {{2, C::Red, 2}, {4, C::Yellow, 4}},
    {{4, C::Blue, 0}, {2, C::Green, 4}},
    {{2, C::Pink, 0}, {3, C::Red, 4}},
    {{2, C::Yellow, 0}, {3, C::Blue, 2}},
    {{1, C::Pink, 0}, {3, C::Red, 3}, {2, C::Blue, 6}},
};

const std::vector<ScriptRow> kNewScript = {
    {{2, C::Blue, 0}, {3, C::Blue, 3}},
    {{2, C::Green, 0}, {3, C::Green, 2}},
    {{2, C::Pink, 0}, {4, C::Pink, 4}},
    {{1, C::Red, 3}},
    {{2, C::Red, 0}, {2, C::Blue, 3}},
    {{3, C::Green, 0}, {4, C::Pink, 4}},
    {{3, C::Red, 0}, {3, C::Yellow, 3}},
    {{4, C::Blue, 2}, {2, C::Green, 6}},
    {{2, C::Pink, 0}, {3, C::Red, 4}},
    {{2, C::Yellow, 0}, {3, C::Blue, 2}},
    {{1, C::Pink, 0}, {3, C::Red, 3}, {2, C::Blue, 6}},
};

const std::vector<ScriptRow>* ScriptFor(const std::string& version) {
  if (version.empty()) return &kClassicScript;
  if (version == "new") return &kNewScript;
  return nullptr;
}

}  // namespace

void Blocks::GenerateGuideBlocks() {
  auto& rows = State().guideBlocks;
  if (!rows.empty()) return;
  const std::vector<ScriptRow>* script = ScriptFor(Constant::GuideVersion);
  if (!script) return;
  for (const ScriptRow& scriptRow : *script) {
    RowList row;
    for (const ScriptBlock& b : scriptRow) row.push_back(MakeRecord(b.length, static_cast<int>(b.color), b.lie));
    rows.push_back(row);
  }
}

const std::vector<RowList>& Blocks::GetGuideBlocks() { return State().guideBlocks; }

}  // namespace gemglide
