// AppLovinMediationAdapter: the thin, process-wide adapter between the
// game's screens and the host app's notices on one side and the ad
// controller on the other. The game uses it for the banner's life (shown
// once the splash is over or the guided game is complete, hidden while the
// split dialog is open); the platform bridge routes its ad requests through
// it. Every request ends in AdController or in the plug-in itself.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "shell/AdAdapter.h"

namespace gemglide {

class AppLovinMediationAdapter : public AdAdapter {
 public:
  static constexpr const char* TAG = "AppLovinMediationAdapter-------";
  // The ad units' identifiers; account settings of a real network, unused
  // by the house network.
  static constexpr const char* DefaultRewardedUnitId = "0000000000000001";
  static constexpr const char* DefaultInterstitialUnitId = "0000000000000002";
  static constexpr const char* DefaultBannerUnitId = "0000000000000003";

  struct RewardedVideoPart {
    std::string adUnitId = DefaultRewardedUnitId;
    std::string rewardType;
  };
  struct InterstitialPart {
    std::string adUnitId = DefaultInterstitialUnitId;
    std::string interstitialType;
    int fiveSecLoaded = 0;  // short-interstitial units marked loaded: none ever are
  };
  struct BannerPart {
    std::string adUnitId = DefaultBannerUnitId;
  };

  // The single adapter, made on first access.
  static AppLovinMediationAdapter& Instance();
  static std::shared_ptr<AppLovinMediationAdapter> Shared();
  // The JSON text of the last banner click the ad-event bridges reported.
  static inline std::string BannerClickedData;

  void OnSplashFinish() override;
  void OnGuideComplete();
  void DestroyBanner();
  void ShowBanner();
  void ShowInterstitialAd(bool restart) override;
  void Show5sInterstitialAd(bool restart) override;
  void ShowRewardVideo();
  void LoadInterstitial(const std::string& placementName, int loadCount);
  void LoadRewardVideo(const std::string& placementName, int loadCount);
  int InterstitialAdAvailableCount() const;
  int RewardVideoAvailableCount() const;
  int RewardVideoAvailableCount(const std::string& placementName) const;
  int FiveSecInterstitialCount() const override { return _interstitial.fiveSecLoaded; }
  void OnMainSceneOnRestart() override;
  void AssignRewardType(const std::string& type) { _rewarded.rewardType = type; }
  const std::string& GetRewardType() const { return _rewarded.rewardType; }
  const std::string& GetInterstitialType() const { return _interstitial.interstitialType; }
  void OnConsentDialogLoadedEvent() {}
  void OnConsentDialogFailedEvent(const std::string&) {}
  void OnConsentDialogShownEvent() {}

  // What the platform bridge asks of it.
  int InterstitialCount() const override { return InterstitialAdAvailableCount(); }
  int RewardVideoCount() const override { return RewardVideoAvailableCount(); }
  void LoadInterstitialAd() override { LoadInterstitial("", 0); }
  void ShowRewardVideoAd() override { ShowRewardVideo(); }
  void LoadRewardVideoAd() override { LoadRewardVideo("", 0); }

  const RewardedVideoPart& RewardedVideo() const { return _rewarded; }
  const InterstitialPart& Interstitial() const { return _interstitial; }
  const BannerPart& Banner() const { return _banner; }

  // Drops the instance, for tests.
  static void ResetState();

 private:
  static std::mutex padlock;
  RewardedVideoPart _rewarded;
  InterstitialPart _interstitial;
  BannerPart _banner;
};

}  // namespace gemglide
