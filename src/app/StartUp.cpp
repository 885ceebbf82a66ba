#include "app/StartUp.h"

#include <memory>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "data/Tools.h"
#include "engine/Assets.h"
#include "engine/ProceduralArt.h"

namespace gemglide {

void StartCore(const Options& options) {
  if (options.seed) Tools::SetSeed(*options.seed);
  Assets::SetTextSource(std::make_shared<FileTextAssetLoader>(options.assetsDir));
  Tools::SetAssetLoader(std::make_shared<EngineTextAssetLoader>());
  ProceduralArt::RegisterAll();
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
