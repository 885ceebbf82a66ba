/*
 * Hands ad events on to hooks held in one process-wide AdEventHost. Each Emit call passes its JSON
 * text through a small helper, which looks up the ad's chance at that moment and calls the report
 * hook. A hook that is not set is skipped, so events that arrive before SetHost or after
 * ResetState are dropped without an error.
 */
#include "analytics/ZbDataManagers.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

AdEventHost& Host() {
  static AdEventHost host;
  return host;
}

// An unset question gives an empty chance; the report is still sent.
std::string Ask(const std::function<std::string()>& question) { return question ? question() : ""; }

void Submit(const std::string& json, const std::string& adChance) {
  if (Host().submitAdData) Host().submitAdData(json, adChance);
}

void KeepBannerClicked(const std::string& json) {
  if (Host().keepBannerClicked) Host().keepBannerClicked(json);
}

void SubmitRewarded(const std::string& json) { Submit(json, Ask(Host().rewardType)); }
void SubmitInterstitial(const std::string& json) { Submit(json, Ask(Host().interstitialType)); }

}  // namespace

void ZbMoPubDataManager::SetHost(AdEventHost host) { Host() = std::move(host); }

void ZbMoPubDataManager::Awake() {
  _instance = this;
  GetNode().SetName(ObjectName);
  Scene::DontDestroyOnLoad(GetNode());
}

void ZbMoPubDataManager::OnDestroy() {
  // The destructor calls this too, so it may run twice. The check makes the second run harmless
  // and keeps a newer instance that has since taken the pointer.
  if (_instance == this) _instance = nullptr;
}

void ZbMoPubDataManager::EmitZbRewardedVideoShownEvent(const std::string& json) { SubmitRewarded(json); }
void ZbMoPubDataManager::EmitZbRewardedVideoClickedEvent(const std::string& json) { SubmitRewarded(json); }
void ZbMoPubDataManager::EmitZbRewardedVideoReceivedRewardEvent(const std::string& json) { SubmitRewarded(json); }
void ZbMoPubDataManager::EmitZbRewardedVideoReturnEvent(const std::string& json) { SubmitRewarded(json); }
void ZbMoPubDataManager::EmitZbInterstitialShownEvent(const std::string& json) { SubmitInterstitial(json); }
void ZbMoPubDataManager::EmitZbInterstitialClickedEvent(const std::string& json) { SubmitInterstitial(json); }
void ZbMoPubDataManager::EmitZbInterstitialReturnEvent(const std::string& json) { SubmitInterstitial(json); }

void ZbMoPubDataManager::EmitZbBannerShownEvent(const std::string& json) {
  // A missing configBoolean hook counts as the switch being off.
  const bool on = Host().configBoolean && Host().configBoolean(BannerSwitch, false);
  if (on) Submit(json, BannerChance);
}

void ZbMoPubDataManager::EmitZbBannerClickedEvent(const std::string& json) {
  // Clicks do not consult the banner switch, so they are kept and reported even while shown events
  // are held back.
  KeepBannerClicked(json);
  Submit(json, BannerChance);
}

void ZbMoPubDataManager::ResetState() {
  // Only forgets the component, without destroying it; SetHost must run again before events go
  // anywhere.
  _instance = nullptr;
  Host() = AdEventHost{};
}

void ZbAppLovinDataManager::EmitZbBannerClickedEvent(const std::string& json) { KeepBannerClicked(json); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ZbMoPubDataManager", [] {
  ZbMoPubDataManager::ResetState();
});

}  // namespace gemglide
