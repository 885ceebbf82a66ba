// AdEventBridges: where the ad network's own reports of shown, clicked,
// rewarded and closed adverts go — the receivers of ad events that the app's
// native side would call (the analytics ad-event bridges). Each receiver
// implements AdEventBridge and is added here; the house network calls Emit
// with the event's JSON text, from its event thread.
#pragma once

#include <memory>
#include <string>

namespace gemglide {

class AdEventBridge {
 public:
  virtual ~AdEventBridge() = default;
  virtual void EmitZbRewardedVideoShownEvent(const std::string& json) = 0;
  virtual void EmitZbRewardedVideoClickedEvent(const std::string& json) = 0;
  virtual void EmitZbRewardedVideoReceivedRewardEvent(const std::string& json) = 0;
  virtual void EmitZbRewardedVideoReturnEvent(const std::string& json) = 0;
  virtual void EmitZbInterstitialShownEvent(const std::string& json) = 0;
  virtual void EmitZbInterstitialClickedEvent(const std::string& json) = 0;
  virtual void EmitZbInterstitialReturnEvent(const std::string& json) = 0;
  virtual void EmitZbBannerShownEvent(const std::string& json) = 0;
  virtual void EmitZbBannerClickedEvent(const std::string& json) = 0;
};

class AdEventBridges {
 public:
  enum class Event {
    RewardedVideoShown,
    RewardedVideoClicked,
    RewardedVideoReceivedReward,
    RewardedVideoReturn,
    InterstitialShown,
    InterstitialClicked,
    InterstitialReturn,
    BannerShown,
    BannerClicked,
  };
  static void Add(std::shared_ptr<AdEventBridge> bridge);
  // Calls the event's operation on every receiver; safe from any thread.
  static void Emit(Event event, const std::string& json);
  static void ResetState();
};

}  // namespace gemglide
