// The play screen's dialog openers: the dialog's template is loaded by its
// asset key and registered under the dialog's name the first time, then the
// dialog opens. The offers, the game-over boards, the settings and the
// rating prompt are built in code and registered under their keys here; a key that names no asset is logged by
// the loader, and the opener's fallback (if any) runs instead.
#include "data/Constant.h"
#include "data/Log.h"
#include "engine/Assets.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/GamePlayHooks.h"
#include "gameplay/dialogs/B43221Dialog.h"
#include "gameplay/dialogs/GameOverDialog.h"
#include "gameplay/dialogs/GameOverDialogA.h"
#include "gameplay/dialogs/RateDialog.h"
#include "gameplay/dialogs/SecondChanceDialog.h"
#include "gameplay/dialogs/SettingsDialog.h"
#include "gameplay/dialogs/SpecialGoldDialog.h"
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
constexpr const char* kSecondChanceAsset3 = "Prefabs_Scene3/SecondChanceDialog";
constexpr const char* kSecondChanceAsset = "Prefabs_Scene2/SecondChanceDialog";
constexpr const char* kGameOverAsset3 = "Prefabs_Scene3/GameOverDialog";
constexpr const char* kGameOverAsset = "Prefabs_Scene2/GameOverDialogA";
constexpr const char* kB43221Asset3 = "Prefabs_Scene3/B43221Dialog";
constexpr const char* kB43221Asset = "Prefabs_Scene2/B43221Dialog";

// The dialogs this game builds in code, under the asset keys the openers load.
void RegisterDialogTemplates() {
  const auto add = [](const char* key, std::shared_ptr<Node> (*make)()) {
    if (!Assets::IsRegistered(key)) Assets::Register<Node>(key, Assets::Maker<Node>(make));
  };
  add(kSecondChanceAsset3, &SecondChanceDialog::MakeTemplate);
  add(kSecondChanceAsset, &SecondChanceDialog::MakeTemplate);
  add(kGameOverAsset3, &GameOverDialog::MakeTemplate);
  add(kGameOverAsset, &GameOverDialogA::MakeTemplate);
  add(kSettingsDialogAsset, &SettingsDialog::MakeTemplate);
  add(kRateDialogAsset, &RateDialog::MakeTemplate);
  add(kSpecialGoldDialogAsset3, &SpecialGoldDialog::MakeTemplate);
  add(kSpecialGoldDialogAsset, &SpecialGoldDialog::MakeTemplate);
  add(kB43221Asset3, &B43221Dialog::MakeTemplate);
  add(kB43221Asset, &B43221Dialog::MakeTemplate);
}

const char* ForLook(const char* three, const char* other) { return Constant::SceneVersion == "3" ? three : other; }

}  // namespace

void GamePlayDialog::OpenDialog(const std::string& name, const std::string& assetKey, std::function<void()> missing,
                                std::function<void()> opened) {
  RegisterDialogTemplates();
  if (ManagerDialog::IsExistDialogRes(name)) {
    ManagerDialog::CreateDialog(name);
    if (opened) opened();
    return;
  }
  // Asking again while the template loads opens nothing more, so a quick
  // double press opens the dialog once.
  if (!_loadingDialogs.insert(name).second) return;
  std::weak_ptr<Node> self = GetNode().shared_from_this();
  Assets::LoadAsync<Node>(assetKey, [this, name, self, missing = std::move(missing), opened = std::move(opened)](
                                        std::shared_ptr<Node> prefab, const std::string&) {
    if (self.expired()) return;  // the screen went while the template loaded
    _loadingDialogs.erase(name);
    if (!prefab) {
      if (missing) missing();
      return;
    }
    if (!ManagerDialog::IsExistDialogRes(name)) ManagerDialog::AddDialog(name, std::move(prefab));
    ManagerDialog::CreateDialog(name);
    if (opened) opened();
  });
}

void GamePlayDialog::ShowSecondChanceDialog() {
  SecondChanceDialog::SetScreen(this);
  Log::Info(kGamePlayTag, "ShowSecondChanceDialog");
  // Without the offer to show, the game ends as if it was declined.
  OpenDialog(SecondChanceDialog::kName, ForLook(kSecondChanceAsset3, kSecondChanceAsset), [this] { ShowGameOverEff(); });
}

void GamePlayDialog::ReallyShowGameOverDialog() {
  // Scene version "3" has its own board; the other looks share the one
  // with stars and the achievement board.
  GameOverDialog::SetScreen(this);
  GameOverDialogA::SetScreen(this);
  OpenDialog(GameOverDialog::kName, ForLook(kGameOverAsset3, kGameOverAsset), nullptr, [this] {
    if (onGameOverShown) onGameOverShown();
    ShowModeResult();
  });
}

void GamePlayDialog::ShowRateDialog() { OpenDialog(kRateDialog, kRateDialogAsset); }

void GamePlayDialog::ShowSettingsDialog() {
  SettingsDialog::SetScreen(this);
  OpenDialog(kSettingsDialog, kSettingsDialogAsset);
}

void GamePlayDialog::ShowSpecialGoldDialog(Vec2 pos) {
  SpecialGoldDialog::SetScreen(this);
  const std::string asset = ForLook(kSpecialGoldDialogAsset3, kSpecialGoldDialogAsset);
  // The paused clear waits for the dialog's answer; without a dialog to ask,
  // it is replayed as declined rather than leaving the board locked.
  std::weak_ptr<Node> self = GetNode().shared_from_this();
  OpenDialog(
      kSpecialGoldDialog, asset,
      [this, self] {
        if (self.expired()) return;
        MoveEnd(std::nullopt, PreviousBlocks(), false, true);
      },
      [pos] {
        Node* dialog = ManagerDialog::IsExistDialog(kSpecialGoldDialog);
        if (auto* offer = dialog ? dialog->GetComponent<SpecialGoldDialog>() : nullptr) offer->StartShow(pos);
      });
}

void GamePlayDialog::ShowB43221Dialog() {
  B43221Dialog::SetScreen(this);
  OpenDialog(B43221Dialog::kName, ForLook(kB43221Asset3, kB43221Asset));
}

}  // namespace gemglide
