/*
 * Decides which update window to show, builds it, and connects its buttons to the store page.
 * Start closes both windows and then opens the one named by showOnStart; ShowPopup chooses by date
 * through UpgradeNow. Each opening registers a fresh template with ManagerDialog, creates the
 * dialog by name, and only then binds the actions to the UpgradeWindow it got back. A button press
 * comes in through UpgradeWindow::Press, which runs the bound action.
 */
#include "shell/Upgrade.h"

#include <ctime>
#include <locale>

#include "data/Tools.h"
#include "engine/Node.h"
#include "gameplay/dialogs/DialogParts.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "shell/PlatformBridge.h"

namespace gemglide {

namespace {

constexpr const char* kBuildVersion = GEMGLIDE_VERSION;
constexpr int kTitleSize = 80;
constexpr int kLineSize = 48;

std::locale UserLocale() {
  try {
    return std::locale("");
  } catch (const std::exception&) {
    return std::locale::classic();  // an unknown locale in the environment
  }
}

}  // namespace

int Upgrade::CompareText(const std::string& a, const std::string& b) {
  // Looked up once per run; the facet reference below is valid because this locale is never
  // destroyed while the function is in use.
  static const std::locale locale = UserLocale();
  const auto& collate = std::use_facet<std::collate<char>>(locale);
  return collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

std::string Upgrade::DateText(std::int64_t utcMillis) {
  const std::time_t seconds = static_cast<std::time_t>(utcMillis / 1000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // tm counts years from 1900 and months from 0: a tm_year of 123, tm_mon of 1 and tm_mday of 2
  // give "2023-2-2", the same form as DefaultEndTime.
  return std::to_string(tm.tm_year + 1900) + "-" + std::to_string(tm.tm_mon + 1) + "-" + std::to_string(tm.tm_mday);
}

void Upgrade::Start() {
  ManagerDialog::DestroyDialog(MustWindow);
  ManagerDialog::DestroyDialog(RecommendWindow);
  if (showOnStart == "popup") {
    ShowPopup();
  } else if (showOnStart == "must") {
    mustupgrade();
  } else if (showOnStart == "recommend") {
    recommendupgrade();
  }
}

bool Upgrade::IsUpgrade() const {
  // The conditional yields a temporary string in both cases; binding it to a const reference keeps
  // it alive to the end of the function.
  const std::string& version = appVersion.empty() ? std::string(kBuildVersion) : appVersion;
  return CompareText(version, PlatformBridge::getConfigString(VersionKey, DefaultVersion)) < 0;
}

bool Upgrade::UpgradeNow() const {
  // Equal texts count as reached, so on the end date itself the update is already required.
  return CompareText(DateText(Tools::GetCurrentTimeMillis()), PlatformBridge::getConfigString(EndTimeKey, DefaultEndTime)) >=
         0;
}

void Upgrade::ShowPopup() {
  if (UpgradeNow()) {
    mustupgrade();
  } else {
    recommendupgrade();
  }
}

std::shared_ptr<Node> Upgrade::MakeWindow(bool mustUpdate) {
  std::shared_ptr<Node> window = MakeDialogRoot(mustUpdate ? MustWindow : RecommendWindow);
  window->AddComponent<UpgradeWindow>();
  Node& content = window->AddChild("content");
  AddDialogText(content, "title", kTitleSize, {0, 360}, mustUpdate ? "UPDATE NEEDED" : "UPDATE AVAILABLE");
  AddDialogText(content, "line0", kLineSize, {0, 180},
                mustUpdate ? "This version of Gem Glide is too old." : "A new version of Gem Glide is ready.");
  AddDialogText(content, "line1", kLineSize, {0, 100},
                mustUpdate ? "Please update it to keep playing." : "Update now to get the latest.");
  AddDialogButton(content, "btnOk", {0, -120}, Color::FromBytes(60, 190, 90), "UPDATE");
  // Without this button the must-update window offers no way to dismiss it.
  if (!mustUpdate) AddDialogButton(content, "btnCancel", {0, -310}, Color::FromBytes(90, 90, 110), "LATER");
  return window;
}

void Upgrade::mustupgrade() {
  ManagerDialog::AddDialog(MustWindow, MakeWindow(true));
  Node* window = ManagerDialog::CreateDialog(MustWindow);
  auto* buttons = window ? window->GetComponent<UpgradeWindow>() : nullptr;
  // CreateDialog may give no window, or one without the component; then there is nothing to bind.
  if (!buttons) return;
  // One action per button however often the window is shown.
  buttons->onOk = StoreOpener();
}

void Upgrade::recommendupgrade() {
  ManagerDialog::AddDialog(RecommendWindow, MakeWindow(false));
  Node* window = ManagerDialog::CreateDialog(RecommendWindow);
  auto* buttons = window ? window->GetComponent<UpgradeWindow>() : nullptr;
  if (!buttons) return;
  buttons->onOk = StoreOpener();
  // Names the window instead of capturing its pointer, so the action holds nothing that could
  // dangle once the window is gone.
  buttons->onCancel = [] { ManagerDialog::DestroyDialog(RecommendWindow); };
}

std::function<void()> Upgrade::StoreOpener() const {
  if (openStore) return openStore;
  // The platform bridge is called when the button is pressed, not when the window is made.
  return [] { PlatformBridge::gotoMarket(); };
}

void Upgrade::startupgrade() { StoreOpener()(); }

bool UpgradeWindow::Press(const std::string& name) {
  std::function<void()> action;  // a copy: the window may close under it
  if (name == "ok") action = onOk;
  if (name == "cancel") action = onCancel;
  // An unknown name and a button without an action end here, before the sound. On the must-update
  // window onCancel is never set, so "cancel" returns false.
  if (!action) return false;
  ManagerAudio::PlaySound("sound_ButtonDown");
  action();
  return true;
}

}  // namespace gemglide
