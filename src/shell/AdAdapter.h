// AdAdapter: what the platform bridge needs of the ad-mediation adapter. The
// advertising layer implements it and offers its single instance through
// PlatformBridge::SetAdapterSource; until then every call through the
// adapter finds none and does nothing.
#pragma once

namespace gemglide {

class AdAdapter {
 public:
  virtual ~AdAdapter() = default;
  virtual int InterstitialCount() const = 0;
  virtual int RewardVideoCount() const = 0;
  virtual int FiveSecInterstitialCount() const = 0;
  virtual void ShowInterstitialAd(bool restart) = 0;
  virtual void Show5sInterstitialAd(bool restart) = 0;
  virtual void LoadInterstitialAd() = 0;
  virtual void ShowRewardVideoAd() = 0;
  virtual void LoadRewardVideoAd() = 0;
  virtual void OnMainSceneOnRestart() = 0;
  virtual void OnSplashFinish() = 0;
};

}  // namespace gemglide
