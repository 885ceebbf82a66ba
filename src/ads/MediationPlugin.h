// MediationPlugin: what the ad controller needs of an ad-mediation plug-in —
// initialise it with the application key and the ad units; load, ask after
// and show interstitials; ask after and show rewarded videos (which the
// plug-in loads by itself); load, display and hide the banner; forward the
// app's pause and resume; and the events it reports back.
//
// Calls are made on the main thread. Events may arrive on any thread (a
// plug-in's callbacks usually come from its own), so a subscriber hands
// whatever touches the game to the main thread itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gemglide {

// What an impression earned and where it came from.
struct ImpressionData {
  std::string network;       // the ad network that filled it
  std::string adUnit;        // "rewardedvideo", "interstitial" or "banner"
  std::string instanceName;  // the plug-in's name for the placement
  std::optional<double> revenue;  // in US dollars; absent when unknown
};

struct MediationEvents {
  std::function<void()> rewardedVideoStarted;
  std::function<void()> rewardedVideoRewarded;
  std::function<void()> rewardedVideoClosed;
  std::function<void()> rewardedVideoFailedToShow;
  std::function<void()> interstitialReady;
  std::function<void()> interstitialLoadFailed;
  std::function<void()> interstitialShown;
  std::function<void()> interstitialClosed;
  std::function<void()> interstitialFailedToShow;
  std::function<void()> bannerLoaded;
  std::function<void()> bannerLoadFailed;
  std::function<void(const ImpressionData&)> impressionDataReady;
  // The player tapped the advert on screen (not its close button); adUnit
  // says which.
  std::function<void(const std::string& adUnit)> adClicked;
};

// The ad units the plug-in is initialised with.
inline const std::vector<std::string>& AdUnits() {
  static const std::vector<std::string> units = {"rewardedvideo", "interstitial", "banner"};
  return units;
}

class MediationPlugin {
 public:
  virtual ~MediationPlugin() = default;

  // The plug-in's name, reported to analytics as the ad platform.
  virtual std::string Name() const = 0;
  // Replaces the subscriber; Subscribe({}) stops every event, and returns
  // only once no event handler is running any more.
  virtual void Subscribe(MediationEvents events) = 0;
  // False (with why) when the key or the units are not accepted.
  virtual bool Initialize(const std::string& appKey, const std::vector<std::string>& adUnits, std::string& why) = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;

  virtual void LoadRewardedVideo() = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo() = 0;

  virtual void LoadBanner() = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  virtual void OnApplicationPause(bool paused) = 0;
};

}  // namespace gemglide
