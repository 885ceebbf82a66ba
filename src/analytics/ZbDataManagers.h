// The receivers of ad events from the app's native side.
//
// ZbMoPubDataManager is a component whose object is named
// "ZbMoPubDataManager" and survives scene loads, so that native messages can
// reach it by that name; each of its Emit operations takes the event's JSON
// text and hands it on to the platform's ad-data report together with the
// ad's chance: the adapter's current reward type for rewarded videos, its
// interstitial type for interstitials, "bottom" for banners (the banner-shown
// event only while the switch "Application.Banner.GEB" is on).
// ZbAppLovinDataManager is a static class with the same operations that
// reports nothing. On a banner click both keep the JSON text as the banner's
// click data, which the mediation adapter reads.
//
// The advert layer's events reach the Emit operations on the main thread;
// what the bridges need from the layers around them (the adapter's types and
// its click data, the switch, the report) comes through AdEventHost, which
// the program fills in, so the bridges can be driven directly.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

namespace gemglide {

struct AdEventHost {
  std::function<std::string()> rewardType;        // the adapter's current reward type
  std::function<std::string()> interstitialType;  // and interstitial type
  std::function<bool(const std::string& keyPath, bool defaultValue)> configBoolean;
  std::function<void(const std::string& json, const std::string& adChance)> submitAdData;
  std::function<void(const std::string& json)> keepBannerClicked;  // the adapter's click data
};

class ZbMoPubDataManager : public ComponentOf<ZbMoPubDataManager> {
 public:
  static constexpr const char* ObjectName = "ZbMoPubDataManager";
  static constexpr const char* BannerChance = "bottom";
  static constexpr const char* BannerSwitch = "Application.Banner.GEB";

  static void SetHost(AdEventHost host);
  static ZbMoPubDataManager* Instance() { return _instance; }

  ZbMoPubDataManager() = default;
  ZbMoPubDataManager(const ZbMoPubDataManager& other) : ComponentOf<ZbMoPubDataManager>(other) {}
  ~ZbMoPubDataManager() override { OnDestroy(); }

  // Takes its name and survives scene loads.
  void Awake() override;
  void OnDestroy() override;

  void EmitZbRewardedVideoShownEvent(const std::string& json);
  void EmitZbRewardedVideoClickedEvent(const std::string& json);
  void EmitZbRewardedVideoReceivedRewardEvent(const std::string& json);
  void EmitZbRewardedVideoReturnEvent(const std::string& json);
  void EmitZbInterstitialShownEvent(const std::string& json);
  void EmitZbInterstitialClickedEvent(const std::string& json);
  void EmitZbInterstitialReturnEvent(const std::string& json);
  void EmitZbBannerShownEvent(const std::string& json);
  void EmitZbBannerClickedEvent(const std::string& json);

  static void ResetState();

 private:
  static inline ZbMoPubDataManager* _instance = nullptr;
};

class ZbAppLovinDataManager {
 public:
  static void EmitZbRewardedVideoShownEvent(const std::string&) {}
  static void EmitZbRewardedVideoClickedEvent(const std::string&) {}
  static void EmitZbRewardedVideoReceivedRewardEvent(const std::string&) {}
  static void EmitZbRewardedVideoReturnEvent(const std::string&) {}
  static void EmitZbInterstitialShownEvent(const std::string&) {}
  static void EmitZbInterstitialClickedEvent(const std::string&) {}
  static void EmitZbInterstitialReturnEvent(const std::string&) {}
  static void EmitZbBannerShownEvent(const std::string&) {}
  static void EmitZbBannerClickedEvent(const std::string& json);
};

}  // namespace gemglide
