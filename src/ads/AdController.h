// AdController: the one component that talks to the ad-mediation plug-in.
// It initialises the plug-in with the application key and the three ad
// units, loads the interstitial and the banner 5 s after it starts, reloads
// a failed interstitial after a growing delay (10, 20, ... up to 180 s; a
// ready or shown advert starts the count again), turns the rewarded video's
// events into exactly one result per show (RewardArbiter) and reports
// impressions with revenue to analytics.
//
// The plug-in's events may come on any thread. The rewarded result is
// decided where the event arrives and handed to the main thread, where
// ManagerAd delivers it; everything else the events do is done on the main
// thread too. The controller lives for the process (one instance); the
// plug-in it uses is configured before it starts, and without one there are
// no adverts at all.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/MediationPlugin.h"
#include "engine/SingletonComponent.h"

namespace gemglide {

class AdController : public SingletonComponent<AdController> {
 public:
  static const char* TypeName() { return "AdController"; }
  static constexpr const char* Tag = "AdController-------";
  static constexpr float LoadDelaySeconds = 5.0f;
  static constexpr int waitFailTimeMax = 180;
  static constexpr int addWaitFailTime = 10;

  // The plug-in (null: no adverts) and the application key the controller
  // starts with.
  static void Configure(std::shared_ptr<MediationPlugin> plugin, std::string appKey);
  static MediationPlugin* Plugin();

  std::string idAds;
  // Set by the show operations; the rewarded result reaches the game
  // through ManagerAd, not through these.
  static inline std::function<void()> AdRewarded;
  static inline std::function<void()> AdClosed;
  static inline std::function<void()> OnInterClosed;
  // The current delay before an interstitial is loaded again after a failed
  // load, in seconds.
  int waitFailTime = 0;

  AdController();
  AdController(const AdController& other);
  ~AdController() override;

  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // purpose is what the trace calls the show ("" when it has none).
  void ShowRewardBasedVideo(std::function<void()> onReward, std::function<void()> onClose,
                            const std::string& purpose = "");
  bool ShowInterstitial(std::function<void()> onInterClosed, const std::string& purpose = "");
  // Shows a ready interstitial straight through the plug-in, with no close
  // callback (the restart advert).
  bool ShowInterstitialDirectly();
  bool IsInterstitialLoaded() const;
  bool RewardBasedVideoIsLoaded() const;
  void ShowBanner();
  void HideBanner();
  void LoadInterstitialAd();
  void LoadBanner();
  bool IsNoAds() const { return false; }
  // True when no rewarded show is waiting for its result.
  bool IsRewarded() const;

  // Forgets the configured plug-in and the callbacks, for tests.
  static void ResetState();

  // What the plug-in's event handlers share with the controller.
  struct Core;

 private:
  MediationEvents Handlers();
  void OnInterstitialLoadFailed();
  void OnInterstitialClosed();
  void OnInterstitialFailedToShow();
  void OnImpression(const ImpressionData& data);

  std::shared_ptr<Core> _core;
  // Whether the interstitial on screen was shown with a close callback.
  bool _closeCallbackArmed = false;
};

}  // namespace gemglide
