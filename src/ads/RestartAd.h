// RestartAd: the play screen's memory of the last advert — whether one is
// under way and when the last one closed — and the restart interstitial
// that a restart notice from the host app may show once the screen has
// started, no advert is under way and 3 s have passed since the last one.
#pragma once

#include "engine/Component.h"

namespace gemglide {

class RestartAd : public ComponentOf<RestartAd> {
 public:
  static constexpr int RestartAdIntervalMs = 3000;

  // The play screen's component, or null.
  static RestartAd* OnScreen();

  void Awake() override;
  void Start() override;

  // An advert starts (false) or has closed (true, and the time is kept).
  void SetAdClosed(bool closed) { _onAdClosed = closed; }
  void OnAdClosed();
  void OnAdClicked() { _isAdClk = true; }
  void OnMainSceneRestart();
  // Shows an interstitial when one may show now; true when it did.
  bool CheckShowRestartAd();

  bool IsAdClosed() const { return _onAdClosed; }
  bool IsSceneFirstStart() const { return _isSceneFirstStart; }
  bool IsAdClicked() const { return _isAdClk; }

 private:
  static double NowMs();
  bool _isSceneFirstStart = true;
  bool _onAdClosed = true;
  double _onAdClosedTime = 0.0;
  bool _restartAdSwitch = false;
  int _restartAdInterval = 0;
  bool _isReady = false;
  bool _isAdClk = false;
};

}  // namespace gemglide
