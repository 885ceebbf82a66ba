/*
 * Passes requests from the game and the platform bridge on to AdController, or straight to its
 * plug-in for loads and availability checks. One shared instance is made on demand under a lock
 * and dropped by ResetState, which is registered with ProcessState during static initialisation.
 * Operations leave a trace line before they act. The restart flags, placement names and load
 * counts are ignored, so they change nothing.
 */
#include "ads/AppLovinMediationAdapter.h"

#include "ads/AdController.h"
#include "ads/AdLog.h"
#include "data/Log.h"
#include "data/ProcessState.h"

namespace gemglide {

std::mutex AppLovinMediationAdapter::padlock;

namespace {

// A function-local static exists from its first use, whatever order the files are initialised in.
// Callers hold padlock while they touch it.
std::shared_ptr<AppLovinMediationAdapter>& Held() {
  static std::shared_ptr<AppLovinMediationAdapter> instance;
  return instance;
}

// The adapter's operations are traced by name.
void Trace(const char* operation) { AdLog::Write(operation, ""); }

}  // namespace

std::shared_ptr<AppLovinMediationAdapter> AppLovinMediationAdapter::Shared() {
  std::lock_guard<std::mutex> lock(padlock);
  if (!Held()) Held() = std::make_shared<AppLovinMediationAdapter>();
  return Held();
}

// The reference is valid while the instance is held, so it must not be kept across ResetState; a
// pointer from Shared keeps its object alive.
AppLovinMediationAdapter& AppLovinMediationAdapter::Instance() { return *Shared(); }

void AppLovinMediationAdapter::ResetState() {
  std::lock_guard<std::mutex> lock(padlock);
  Held().reset();
  BannerClickedData.clear();
}

void AppLovinMediationAdapter::OnSplashFinish() {
  Trace("OnSplashFinish");
  AdController::Instance().ShowBanner();
}

void AppLovinMediationAdapter::OnGuideComplete() {
  Trace("OnGuideComplete");
  AdController::Instance().ShowBanner();
}

void AppLovinMediationAdapter::DestroyBanner() {
  Trace("DestroyBanner");
  AdController::Instance().HideBanner();
}

void AppLovinMediationAdapter::ShowBanner() {
  Trace("ShowBanner");
  AdController::Instance().ShowBanner();
}

void AppLovinMediationAdapter::ShowInterstitialAd(bool /*restart*/) {
  Trace("ShowInterstitialAd");
  AdController::Instance().ShowInterstitial(nullptr);
  // Logged after the request whether or not an advert appeared.
  Log::Info(TAG, "120");
}

void AppLovinMediationAdapter::Show5sInterstitialAd(bool /*restart*/) {
  Trace("Show5sInterstitialAd");
  AdController::Instance().ShowInterstitial(nullptr);
  Log::Info(TAG, "128");
}

void AppLovinMediationAdapter::ShowRewardVideo() {
  Trace("ShowRewardVideo");
  AdController::Instance().ShowRewardBasedVideo(nullptr, nullptr);
}

void AppLovinMediationAdapter::LoadInterstitial(const std::string& /*placementName*/, int /*loadCount*/) {
  Trace("LoadInterstitial");
  // Plugin may give null, in which case the request is dropped without an event.
  if (MediationPlugin* plugin = AdController::Plugin()) plugin->LoadInterstitial();
}

void AppLovinMediationAdapter::LoadRewardVideo(const std::string& /*placementName*/, int /*loadCount*/) {
  Trace("LoadRewardVideo");
  if (MediationPlugin* plugin = AdController::Plugin()) plugin->LoadRewardedVideo();
}

int AppLovinMediationAdapter::InterstitialAdAvailableCount() const {
  MediationPlugin* plugin = AdController::Plugin();
  // A yes or no turned into a count: 1 when an advert is ready, 0 when none is or there is no
  // plug-in.
  return plugin && plugin->IsInterstitialReady() ? 1 : 0;
}

int AppLovinMediationAdapter::RewardVideoAvailableCount() const {
  MediationPlugin* plugin = AdController::Plugin();
  return plugin && plugin->IsRewardedVideoAvailable() ? 1 : 0;
}

int AppLovinMediationAdapter::RewardVideoAvailableCount(const std::string& /*placementName*/) const {
  return RewardVideoAvailableCount();
}

void AppLovinMediationAdapter::OnMainSceneOnRestart() {
  Trace("OnMainSceneOnRestart");
  AdController::Instance().ShowInterstitial(nullptr);
  AdController::Instance().ShowBanner();
  // A click reported before the restart does not carry over into the next round.
  BannerClickedData.clear();
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("AppLovinMediationAdapter", [] {
  AppLovinMediationAdapter::ResetState();
});

}  // namespace gemglide
