/*
 * Turns operation names into calls: Receive compares the notice text exactly and runs the matching
 * handler, which passes it on to the ad adapter, the facade or the tracking manager. The component
 * that awoke last is the one Instance returns.
 */
#include "shell/NativeCall.h"

#include "analytics/H5TrackManager.h"
#include "data/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "shell/AdAdapter.h"
#include "shell/PlatformBridge.h"

namespace gemglide {

void NativeCall::Awake() {
  _instance = this;
  GetNode().SetName("PlatformBridge");
  Scene::DontDestroyOnLoad(GetNode());
}

void NativeCall::OnDestroy() {
  // A later component may have taken the pointer in Awake; destroying an older one must not clear
  // it.
  if (_instance == this) _instance = nullptr;
}

void NativeCall::OnSplashFinish() {
  if (AdAdapter* adapter = PlatformBridge::Adapter()) adapter->OnSplashFinish();
}

void NativeCall::OnMainSceneOnRestart() { PlatformBridge::OnMainSceneOnRestart(); }

void NativeCall::OnGDPRGranted() {
  H5TrackManager::Instance().InitAppsFlyer();
  H5TrackManager::Instance().InitFlurry();
  if (onGDPRGranted) onGDPRGranted();
}

bool NativeCall::Receive(const std::string& notice) {
  if (notice == "OnSplashFinish") {
    OnSplashFinish();
  } else if (notice == "OnMainSceneOnRestart") {
    OnMainSceneOnRestart();
  } else if (notice == "OnGDPRGranted") {
    OnGDPRGranted();
  } else if (notice == "accreditSuccessGooglePlay") {
    accreditSuccessGooglePlay();
  } else {
    Log::Warning(TAG, "unknown notice", notice);
    return false;
  }
  return true;
}

}  // namespace gemglide
