// ManagerAd: the facade the play screen and its dialogs call for adverts.
// It answers whether an advert is there, starts one for a stated purpose
// (pausing the music while it runs) and, when it ends, delivers the result
// to the right place in the game: a rewarded video's "success" or "fail" by
// its purpose, an interstitial's end by its own. Main thread only; the ad
// controller (AdController) talks to the plug-in.
#pragma once

#include <functional>
#include <string>

#include "gameplay/AdPurposes.h"

namespace gemglide {

class GamePlayDialog;

class ManagerAd {
 public:
  using RewardVideoPlayType = gemglide::RewardVideoPlayType;
  using InterstitialPlayType = gemglide::InterstitialPlayType;

  static bool HaveRewardAd();
  static void PlayRewardAd(int playType);
  // "success" or "fail" (any other text counts as a fail).
  static void OnRewardAdClose(const std::string& result);
  static bool HaveInterstitialAd(bool isRestart);
  static void PlayInterstitialAd(int playType);
  static void OnInterstitialAdClose();
  // Whether the mediation adapter has a short interstitial loaded.
  static bool Have5sInterstitialAd(bool isRestart);
  static void PlayRestartInterstitialAd();
  static void OnMainSceneRestart();
  static void OnAdClk(int adType);
  static void OnRewardAdShown() {}
  static void OnInterstitialAdShown() {}

  // Where the split offers' results go; the play screen sets them once it
  // has those offers. Each gets whether the advert paid; an unset receiver
  // gets nothing.
  struct SplitOfferResults {
    std::function<void(bool success)> b421;
    std::function<void(bool success)> b43221;
    std::function<void()> b43221And1Hang;  // success only: a fail ends the game
  };
  static void SetSplitOfferResults(SplitOfferResults receivers);
  // The play screen the results go to, wired when the screen is built; none
  // once it has gone.
  static void SetScreen(GamePlayDialog* screen);
  static GamePlayDialog* Screen();

  // The purposes of the rewarded video and of the interstitial last started.
  static int RewardVideoPlayTypeNow();
  static int InterstitialPlayTypeNow();
  static void ResetState();
};

}  // namespace gemglide
