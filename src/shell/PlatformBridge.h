// PlatformBridge: the one facade through which the game asks the host app for
// configuration, device facts and services.
//
// In this system the host app supplies nothing, so almost every operation
// answers a fixed value (every configuration switch reads as its default,
// the banner is 150 pixels high) or does nothing; the callers' behaviour
// rests on exactly these answers. Two operations act: ShowPrivacy opens the
// configured privacy page in the browser, and InitAppLovinAdapter takes the
// ad adapter when the advertising layer offers one.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gemglide {

class AdAdapter;

class PlatformBridge {
 public:
  static constexpr const char* TAG = "PlatformBridge-------";
  static constexpr const char* PrivacyPath = "/GemGlide/privacy_policy.html";
  static constexpr int BannerHeight = 150;

  enum class eVibratorMode {
    remove = 0,
    combo = 1,
    special_gold = 2,
    special_blue_select = 3,
    special_blue_split = 4,
    bestscore_ingame = 5,
    bestscore_roundover = 6,
  };

  // Configuration: always the default given.
  static bool getConfigBoolean(const std::string&, bool defaultValue) { return defaultValue; }
  static int getConfigInt(const std::string&, int defaultValue) { return defaultValue; }
  static float getConfigFloat(const std::string&, float defaultValue) { return defaultValue; }
  static std::string getConfigString(const std::string&, const std::string& defaultValue) { return defaultValue; }
  static std::string getConfigList(const std::string&) { return ""; }
  static std::string getConfigMap(const std::string&) { return ""; }
  // An empty identifier, a bar, and the switch flag "off".
  static std::string getESIDandSwitchFlag() { return "|off"; }

  // Device and app facts.
  static int GetBannerHeight() { return BannerHeight; }
  static long long GetEnterGameTime() { return 0; }
  static bool isFirstDay() { return true; }
  static int trackingTransparencyStatus() { return 0; }
  static bool isGooglePlayBind() { return false; }
  static std::string getPackageName(const std::string& name) { return name; }
  static std::string notifyInited() { return ""; }
  static std::string getCustomUserID() { return ""; }
  static std::string getDeviceId() { return ""; }
  static std::string getSystemApiLevel() { return ""; }
  static std::string networkStatus() { return ""; }

  // Through the ad adapter: false / nothing without one.
  static bool FiveSecInterstitialCount();
  static bool isInterstitialReady();
  static bool isRewardVideoReady();
  static void showInterstitialAd(bool restart);
  static void show5sInterstitialAd(bool restart);
  static void loadInterstitialAd();
  static void showRewardVideoAd();
  static void loadRewardVideoAd();
  static void OnMainSceneOnRestart();

  // Without effect.
  static void vibratorStart(eVibratorMode) {}
  static void vibratorStop() {}
  static void doRibrator(int, int) {}
  static void gotoMarket() {}
  static void onFinish() {}
  static void showToast(const std::string&) {}
  static void isBGMMuted(bool) {}
  static void shareOverFacebook() {}
  static void logEvent(const std::string&, const std::string&) {}
  static void logESEvent(const std::string&, const std::string&) {}
  static void logESEvent(const std::string&, const std::string&, const std::string&) {}
  static void logAFEvent(const std::string&, const std::string&) {}
  static void OnAppsFlyerTrackerCallback(const std::string&) {}
  static void submitAdData(const std::string&, const std::string&) {}
  static void submitBannerReturnData(const std::string&, const std::string&) {}
  static void submitBaseData() {}
  static void showTrackingTransparency() {}
  static void loginGooglePlay() {}
  static void showLeaderboard() {}
  static void updateLeaderBoardData(int) {}
  static void CallAndoridMethod(const std::string&) {}
  static void CallAndoridMethod(const std::string&, const std::string&) {}
  static void CallAndoridMethod(const std::string&, const std::string&, const std::string&) {}
  static void CallAndoridMethod(const std::string&, const std::string&, const std::string&, const std::string&) {}
  static void CallAndoridMethod(const std::string&, const std::string&, const std::string&, const std::string&,
                                const std::string&) {}

  // With effect.
  // Opens ShellSettings' privacySite + PrivacyPath in the browser; a missing
  // or non-web address is logged and nothing is started.
  static void ShowPrivacy();
  // The address ShowPrivacy opens for a configured site ("" when none).
  static std::string PrivacyAddress(const std::string& site);
  // When no adapter is set, takes the one the advertising layer offers.
  static void InitAppLovinAdapter();
  static void SetAdapterSource(std::function<std::shared_ptr<AdAdapter>()> source);
  static AdAdapter* Adapter();

  static void ResetState();
};

}  // namespace gemglide
