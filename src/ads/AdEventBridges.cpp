/*
 * Keeps a process-wide list of receivers behind a mutex and passes an ad event to them in the
 * order they were added, on the thread that called Emit.
 */
#include "ads/AdEventBridges.h"
#include "data/ProcessState.h"

#include <mutex>
#include <vector>

namespace gemglide {

namespace {

struct BridgesState {
  std::mutex mutex;
  std::vector<std::shared_ptr<AdEventBridge>> bridges;
};

BridgesState& State() {
  static BridgesState state;
  return state;
}

void Call(AdEventBridge& b, AdEventBridges::Event event, const std::string& json) {
  using E = AdEventBridges::Event;
  // There is no default case, so a new Event value needs its own line here or it reaches no
  // receiver.
  switch (event) {
    case E::RewardedVideoShown: b.EmitZbRewardedVideoShownEvent(json); break;
    case E::RewardedVideoClicked: b.EmitZbRewardedVideoClickedEvent(json); break;
    case E::RewardedVideoReceivedReward: b.EmitZbRewardedVideoReceivedRewardEvent(json); break;
    case E::RewardedVideoReturn: b.EmitZbRewardedVideoReturnEvent(json); break;
    case E::InterstitialShown: b.EmitZbInterstitialShownEvent(json); break;
    case E::InterstitialClicked: b.EmitZbInterstitialClickedEvent(json); break;
    case E::InterstitialReturn: b.EmitZbInterstitialReturnEvent(json); break;
    case E::BannerShown: b.EmitZbBannerShownEvent(json); break;
    case E::BannerClicked: b.EmitZbBannerClickedEvent(json); break;
  }
}

}  // namespace

void AdEventBridges::Add(std::shared_ptr<AdEventBridge> bridge) {
  if (!bridge) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().bridges.push_back(std::move(bridge));
}

void AdEventBridges::Emit(Event event, const std::string& json) {
  std::vector<std::shared_ptr<AdEventBridge>> bridges;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Copied under the lock and called after its release, so a receiver can call Add without
    // deadlocking on the mutex. The copied pointers keep the receivers alive if ResetState clears
    // the list meanwhile; a receiver added during an emission gets the next event.
    bridges = State().bridges;
  }
  for (const auto& bridge : bridges) Call(*bridge, event, json);
}

void AdEventBridges::ResetState() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().bridges.clear();
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("AdEventBridges", [] {
  AdEventBridges::ResetState();
});

}  // namespace gemglide
