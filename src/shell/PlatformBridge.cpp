/*
 * Forwards advert calls to one adapter shared by the whole process, and opens the privacy page.
 * The adapter stays null until InitAppLovinAdapter runs after SetAdapterSource has given it a
 * source; until then the queries answer false and the requests do nothing. A reset of the process
 * state clears adapter and source together, along with NativeCall's pointer and callback.
 */
#include "shell/PlatformBridge.h"

#include "data/Log.h"
#include "shell/AdAdapter.h"
#include "shell/BrowserLauncher.h"
#include "shell/ShellSettings.h"
#include "data/ProcessState.h"
#include "shell/NativeCall.h"

namespace gemglide {

namespace {

struct BridgeState {
  std::shared_ptr<AdAdapter> adapter;
  std::function<std::shared_ptr<AdAdapter>()> source;
};

BridgeState& State() {
  static BridgeState state;
  return state;
}

}  // namespace

// The pointer is borrowed: the state holds the shared ownership, so after ResetState it dangles
// unless another owner remains.
AdAdapter* PlatformBridge::Adapter() { return State().adapter.get(); }

bool PlatformBridge::FiveSecInterstitialCount() { return Adapter() && Adapter()->FiveSecInterstitialCount() > 0; }
bool PlatformBridge::isInterstitialReady() { return Adapter() && Adapter()->InterstitialCount() > 0; }
bool PlatformBridge::isRewardVideoReady() { return Adapter() && Adapter()->RewardVideoCount() > 0; }

void PlatformBridge::showInterstitialAd(bool restart) {
  if (Adapter()) Adapter()->ShowInterstitialAd(restart);
}
void PlatformBridge::show5sInterstitialAd(bool restart) {
  if (Adapter()) Adapter()->Show5sInterstitialAd(restart);
}
void PlatformBridge::loadInterstitialAd() {
  if (Adapter()) Adapter()->LoadInterstitialAd();
}
void PlatformBridge::showRewardVideoAd() {
  if (Adapter()) Adapter()->ShowRewardVideoAd();
}
void PlatformBridge::loadRewardVideoAd() {
  if (Adapter()) Adapter()->LoadRewardVideoAd();
}
void PlatformBridge::OnMainSceneOnRestart() {
  if (Adapter()) Adapter()->OnMainSceneOnRestart();
}

std::string PlatformBridge::PrivacyAddress(const std::string& site) {
  if (site.empty()) return "";
  // PrivacyPath begins with a slash, so trailing ones are cut: "site//" gives
  // "site/GemGlide/privacy_policy.html". A site of slashes alone leaves just the path.
  std::string base = site;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + PrivacyPath;
}

void PlatformBridge::ShowPrivacy() {
  const ShellSettings& settings = ShellSettings::Current();
  const std::string address = PrivacyAddress(settings.privacySite);
  if (address.empty()) {
    Log::Warning(TAG, "ShowPrivacy: no privacy page configured (GEMGLIDE_PRIVACY_URL)");
    return;
  }
  std::string error;
  if (!BrowserLauncher::Open(settings.browser, address, error)) Log::Error(TAG, "ShowPrivacy", error);
}

void PlatformBridge::InitAppLovinAdapter() {
  // An adapter already held is kept, so repeated calls build no second one; a source that returned
  // null is asked again on the next call.
  if (!State().adapter && State().source) State().adapter = State().source();
}

void PlatformBridge::SetAdapterSource(std::function<std::shared_ptr<AdAdapter>()> source) {
  State().source = std::move(source);
}

void PlatformBridge::ResetState() { State() = BridgeState{}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("PlatformBridge", [] {
  PlatformBridge::ResetState();
  NativeCall::ResetState();
});

}  // namespace gemglide
