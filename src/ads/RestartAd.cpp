/*
 * Decides whether a restart notice may show an interstitial, using the flags that ManagerAd sets
 * as adverts start, are tapped and close.
 */
#include "ads/RestartAd.h"

#include "ads/AdController.h"
#include "ads/ManagerAd.h"
#include "data/Constant.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "gameplay/GamePlayDialog.h"

namespace gemglide {

namespace {
constexpr double kMsPerSecond = 1000.0;
}  // namespace

RestartAd* RestartAd::OnScreen() {
  GamePlayDialog* screen = ManagerAd::Screen();
  return screen ? screen->GetNode().GetComponent<RestartAd>() : nullptr;
}

double RestartAd::NowMs() { return Time::UnscaledTime() * kMsPerSecond; }

// Creation counts as a close, so the interval also runs from here.
void RestartAd::Awake() { _onAdClosedTime = NowMs(); }

void RestartAd::Start() {
  _restartAdSwitch = true;
  _restartAdInterval = RestartAdIntervalMs;
  _isReady = true;
}

void RestartAd::OnAdClosed() {
  _onAdClosedTime = NowMs();
  _onAdClosed = true;
}

void RestartAd::OnMainSceneRestart() {
  if (!_isReady) return;
  if (_isSceneFirstStart) {
    _isSceneFirstStart = false;
    return;
  }
  // A tap on an advert uses up one notice: the flag is cleared and nothing shows, but the next
  // notice is checked as usual.
  if (_isAdClk) {
    _isAdClk = false;
    return;
  }
  if (_restartAdSwitch) CheckShowRestartAd();
}

bool RestartAd::CheckShowRestartAd() {
  // With a close at 10000 ms, a notice at 12500 is refused (2500 < 3000) and one at 13000 passes.
  if (!_onAdClosed || NowMs() - _onAdClosedTime < _restartAdInterval) return false;
  return AdController::Instance().ShowInterstitialDirectly();
}

}  // namespace gemglide
