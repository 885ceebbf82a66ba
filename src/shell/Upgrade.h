// Upgrade: can tell the player to update the app — a blocking must-update
// window once the configured end date has passed, otherwise a dismissible
// recommended-update window. Both send the player to the app's store page.
//
// The thresholds come from the platform bridge's configuration lookup and
// are compared as texts with the user's locale's ordering, not as version
// numbers or dates: stored configuration relies on exactly that. Nothing in
// the game calls ShowPopup; a maintainer option ("--show-upgrade") does, so
// that the windows can be seen and tried.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "presentation/dialogs/PressableDialog.h"

namespace gemglide {

class Node;

class Upgrade : public ComponentOf<Upgrade> {
 public:
  static constexpr const char* VersionKey = "Application.CheckVersion.Version";
  static constexpr const char* DefaultVersion = "1.0.0";
  static constexpr const char* EndTimeKey = "Application.CheckVersion.EndTime";
  static constexpr const char* DefaultEndTime = "2023-2-2";
  // The two windows, opened by name.
  static constexpr const char* MustWindow = "upgradewindow1";
  static constexpr const char* RecommendWindow = "upgradewindow2";

  // The app's version text ("": this build's).
  std::string appVersion;
  // Shown once the component has started: "popup" (ShowPopup), "must",
  // "recommend", or "" for nothing.
  std::string showOnStart;
  // Opens the store page (by default the platform bridge's gotoMarket).
  std::function<void()> openStore;

  // Both windows are hidden when the component starts.
  void Start() override;

  bool IsUpgrade() const;
  bool UpgradeVersion() const { return !IsUpgrade(); }
  bool UpgradeNow() const;
  void ShowPopup();
  void mustupgrade();
  void recommendupgrade();
  void startupgrade();

  // The locale's ordering of two texts: < 0, 0 or > 0.
  static int CompareText(const std::string& a, const std::string& b);
  // A UTC moment's local date as "yyyy-M-d", without leading zeros.
  static std::string DateText(std::int64_t utcMillis);
  static std::shared_ptr<Node> MakeWindow(bool mustUpdate);

 private:
  // What the windows' update buttons run; a copy, so a window never
  // outlives what it calls.
  std::function<void()> StoreOpener() const;
};

// The window's side: its buttons "ok" and, on the recommended window,
// "cancel", each bound to one action.
class UpgradeWindow : public ComponentOf<UpgradeWindow>, public PressableDialog {
 public:
  std::function<void()> onOk;
  std::function<void()> onCancel;
  bool Press(const std::string& name) override;
};

}  // namespace gemglide
