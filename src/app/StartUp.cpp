#include "app/StartUp.h"

#include <memory>
#include <optional>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "data/Tools.h"

namespace gemglide {

TaskResult StartCore(const Options& options) {
  if (options.seed) Tools::SetSeed(*options.seed);
  Tools::SetAssetLoader(std::make_shared<FileTextAssetLoader>(options.assetsDir));
  std::optional<TaskResult> outcome;
  Blocks::InitData([&outcome](const TaskResult& r) { outcome = r; });
  // The file-backed loader completes before InitData returns; a loader that
  // never answered would be a fault of the loader, reported as such.
  if (!outcome) return TaskResult::Failure("the balance tables did not finish loading");
  return *outcome;
}

std::string CoreSummary() {
  const auto count = [](const auto& table) { return table ? table->data.size() : 0; };
  return "Gem Glide " + std::string(GEMGLIDE_VERSION) + ": " + std::to_string(count(Blocks::GetLevelData())) +
         " levels, " + std::to_string(count(Blocks::GetUnitScoreTable())) + " unit-score steps, " +
         std::to_string(count(Blocks::GetHangNumByScoreTable())) + " row targets, " +
         std::to_string(count(Blocks::GetLengthRate())) + " length rows (difficulty " +
         std::to_string(Blocks::GetDifficulty()) + "), " + std::to_string(count(Blocks::GetSpTable())) +
         " help bands; board " + std::to_string(Constant::Lie) + " x " + std::to_string(Constant::Hang) + ", ready.";
}

}  // namespace gemglide
