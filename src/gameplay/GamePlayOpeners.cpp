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

}  // namespace

void GamePlayDialog::OpenDialog(const std::string& name, const std::string& assetKey) {
  if (ManagerDialog::IsExistDialogRes(name)) {
    ManagerDialog::CreateDialog(name);
    return;
  }
  Assets::LoadAsync<Node>(assetKey, [name](std::shared_ptr<Node> prefab, const std::string&) {
    if (!prefab) return;
    if (!ManagerDialog::IsExistDialogRes(name)) ManagerDialog::AddDialog(name, std::move(prefab));
    ManagerDialog::CreateDialog(name);
  });
}

void GamePlayDialog::ShowRateDialog() { OpenDialog(kRateDialog, kRateDialogAsset); }

void GamePlayDialog::ShowSettingsDialog() { OpenDialog(kSettingsDialog, kSettingsDialogAsset); }

}  // namespace gemglide
