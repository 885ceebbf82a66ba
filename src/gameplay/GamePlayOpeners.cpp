// The play screen's openers of the dialogs that come from assets: the
// template is loaded and registered under the dialog's name the first time,
// then the dialog opens. A key that names no asset is logged by the loader
// and opens nothing.
#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "presentation/dialogs/ManagerDialog.h"

namespace gemglide {

namespace {

constexpr const char* kRateDialog = "RateDialog";
constexpr const char* kRateDialogAsset = "Prefabs_Scene2/RateDialog";
constexpr const char* kSettingsDialog = "SettingsDialog";
constexpr const char* kSettingsDialogAsset = "Prefabs_Scene3/SettingsDialog";
constexpr const char* kSpecialGoldDialog = "SpecialGoldDialog";
constexpr const char* kSpecialGoldDialogAsset3 = "Prefabs_Scene3/SpecialGoldDialog";
constexpr const char* kSpecialGoldDialogAsset = "Prefabs_Scene2/SpecialGoldDialog";

}  // namespace

void GamePlayDialog::OpenDialog(const std::string& name, const std::string& assetKey, std::function<void()> missing) {
  if (ManagerDialog::IsExistDialogRes(name)) {
    ManagerDialog::CreateDialog(name);
    return;
  }
  Assets::LoadAsync<Node>(assetKey, [name, missing = std::move(missing)](std::shared_ptr<Node> prefab, const std::string&) {
    if (!prefab) {
      if (missing) missing();
      return;
    }
    if (!ManagerDialog::IsExistDialogRes(name)) ManagerDialog::AddDialog(name, std::move(prefab));
    ManagerDialog::CreateDialog(name);
  });
}

void GamePlayDialog::ShowRateDialog() { OpenDialog(kRateDialog, kRateDialogAsset); }

void GamePlayDialog::ShowSettingsDialog() { OpenDialog(kSettingsDialog, kSettingsDialogAsset); }

void GamePlayDialog::ShowSpecialGoldDialog(Vec2 pos) {
  (void)pos;  // where the offer grows from, once the dialog shows it
  const std::string asset = Constant::SceneVersion == "3" ? kSpecialGoldDialogAsset3 : kSpecialGoldDialogAsset;
  // The paused clear waits for the dialog's answer; without a dialog to ask,
  // it is replayed as declined rather than leaving the board locked.
  std::weak_ptr<Node> self = GetNode().shared_from_this();
  OpenDialog(kSpecialGoldDialog, asset, [this, self] {
    if (self.expired()) return;
    MoveEnd(std::nullopt, Constant::PreviousBlocks, false, true);
  });
}

}  // namespace gemglide
