// HostServices: what the play screen and its dialogs ask of the app around
// them — the platform's start-up notices, the base-data report, vibration,
// the time the game was entered, and the advert layer's banner rule.
//
// The app wires these to its platform bridge and ad adapter; a screen
// without a host (the rules tests) gets calls that do nothing.
#pragma once

#include <cstdint>
#include <functional>

namespace gemglide {

// Vibration patterns, numbered as the platform numbers them.
enum class Vibration { remove = 0, special_gold = 2, special_blue_select = 3, special_blue_split = 4, bestscore_roundover = 6 };

class HostServices {
 public:
  struct Hooks {
    std::function<void()> notifyInited;
    std::function<void()> showTrackingTransparency;
    std::function<void()> submitBaseData;
    std::function<void(Vibration)> vibratorStart;
    std::function<std::int64_t()> enterGameTime;
    // Banners may show from now on (the guide is over, or the split
    // dialog that took the banner's place has closed).
    std::function<void()> guideComplete;
    // The banner goes while the split dialog is in its place.
    std::function<void()> destroyBanner;
  };
  // Replaces every hook; Set({}) removes them.
  static void Set(Hooks hooks);

  static void NotifyInited();
  static void ShowTrackingTransparency();
  static void SubmitBaseData();
  static void VibratorStart(Vibration mode);
  // 0 without a host.
  static std::int64_t EnterGameTime();
  static void GuideComplete();
  static void DestroyBanner();
};

}  // namespace gemglide
