// NativeCall: receives the notices the host app's native side sends to the
// object named "PlatformBridge", by operation name.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

namespace gemglide {

class NativeCall : public ComponentOf<NativeCall> {
 public:
  static constexpr const char* TAG = "NativeCall-------";
  static NativeCall* Instance() { return _instance; }

  // Called on "OnGDPRGranted", after the attribution start (H5TrackManager).
  static inline std::function<void()> onGDPRGranted;

  // Takes the name "PlatformBridge" and survives scene loads.
  void Awake() override;
  void OnDestroy() override;

  void OnSplashFinish();
  void OnMainSceneOnRestart();
  void OnGDPRGranted();
  void accreditSuccessGooglePlay() {}

  // Delivers a notice by its operation name; false (logged) for unknown ones.
  bool Receive(const std::string& notice);

  static void ResetState() {
    _instance = nullptr;
    onGDPRGranted = nullptr;
  }

 private:
  static inline NativeCall* _instance = nullptr;
};

// Vibrator: vibration patterns requested by the game; this build has none.
class Vibrator : public ComponentOf<Vibrator> {
 public:
  void StartVibrator(const std::string& /*pattern*/, int /*repeat*/) {}
  void StopVibrator() {}
};

}  // namespace gemglide
