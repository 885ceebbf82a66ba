/*
 * Brings up the parts that need no window and closes the profile again. OpenProfile works in steps
 * that each rely on the one before: folder, database, installed store, loaded state. StartCore
 * sets the seed and the asset sources, and CoreSummary reports the sizes of the board tables in
 * one line.
 */
#include "app/StartUp.h"

#include <memory>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "data/Log.h"
#include "data/Tools.h"
#include "engine/Assets.h"
#include "engine/ProceduralArt.h"
#include "profile/AFData.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/StoreKeys.h"
#include "store/DataFolder.h"
#include "store/SqlitePreferencesStore.h"

namespace gemglide {

namespace {

const char* const kTag = "StartUp-------";

// The play screen starts a new game when the stored board does not load;
// the log says why before it does.
void ReportUnusableBoard() {
  // A profile without a stored board is normal and gets no warning.
  if (!ManagerLocalData::HaveData(StoreKey::BlocksData)) return;
  std::string why;
  // The parsed board is thrown away; the call is made only to learn whether it loads and, if not,
  // why.
  if (Blocks::FromJson(ManagerLocalData::GetStringData(StoreKey::BlocksData), &why)) return;
  Log::Warning(kTag, std::string("the stored board (") + StoreKey::BlocksData + ") cannot be resumed: " + why +
                         "; a new game starts");
}

}  // namespace

// Both failures return before SetStore, so a failed opening leaves the installed store as it was.
TaskResult OpenProfile(const std::string& dataDir) {
  if (const TaskResult folder = PrepareDataFolder(dataDir); !folder.ok) return folder;
  OpenedStore opened = SqlitePreferencesStore::Open(std::filesystem::path(dataDir) / SqlitePreferencesStore::kFileName);
  if (!opened.store) return TaskResult::Failure(opened.error);
  // Must come before the calls below: ReportUnusableBoard, for one, reads through
  // ManagerLocalData.
  ManagerLocalData::SetStore(opened.store);
  Player::LoadGameStatusData();
  LoadAFData();
  Player::InitData();
  ReportUnusableBoard();
  return TaskResult::Success();
}

void CloseProfile() {
  // Saving comes first, while the store is still installed to receive the data.
  ManagerLocalData::SaveData();
  ManagerLocalData::SetStore(nullptr);
}

void StartCore(const Options& options) {
  // This tests whether a seed was given, not its value, so seed 0 is applied too.
  if (options.seed) Tools::SetSeed(*options.seed);
  Assets::SetTextSource(std::make_shared<FileTextAssetLoader>(options.assetsDir));
  Tools::SetAssetLoader(std::make_shared<EngineTextAssetLoader>());
  ProceduralArt::RegisterAll();
}

std::string CoreSummary() {
  // A table that is null counts as 0, so the summary can be written even then.
  const auto count = [](const auto& table) { return table ? table->data.size() : 0; };
  return "Gem Glide " + std::string(GEMGLIDE_VERSION) + ": " + std::to_string(count(Blocks::GetLevelData())) +
         " levels, " + std::to_string(count(Blocks::GetUnitScoreTable())) + " unit-score steps, " +
         std::to_string(count(Blocks::GetHangNumByScoreTable())) + " row targets, " +
         std::to_string(count(Blocks::GetLengthRate())) + " length rows (difficulty " +
         std::to_string(Blocks::GetDifficulty()) + "), " + std::to_string(count(Blocks::GetSpTable())) +
         " help bands; board " + std::to_string(Constant::Lie) + " x " + std::to_string(Constant::Hang) + ", ready.";
}

}  // namespace gemglide
