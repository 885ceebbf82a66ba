#include "engine/Delay.h"

#include <algorithm>
#include <vector>

#include "engine/Node.h"
#include "engine/Time.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// Float sums of 1/60 land a hair off round numbers; a call due within this
// margin runs in this frame, so 0.5 s is exactly 30 frames.
constexpr double kDueEpsilon = 1e-6;

std::vector<std::shared_ptr<DelayedCall>>& Pending() {
  static std::vector<std::shared_ptr<DelayedCall>> pending;
  return pending;
}

}  // namespace

std::shared_ptr<DelayedCall> Delay::Run(std::function<void()> action, double delaySeconds, Node* owner) {
  auto call = std::make_shared<DelayedCall>();
  call->_action = std::move(action);
  call->_remaining = delaySeconds;
  call->_madeInFrame = Time::FrameCount();
  if (owner) {
    call->_owner = owner->weak_from_this();
    call->_hasOwner = true;
  }
  Pending().push_back(call);
  return call;
}

void Delay::Advance(double deltaTime) {
  const auto calls = Pending();  // calls made while running start next frame
  for (const auto& call : calls) {
    if (!call->IsPending()) continue;
    if (call->_hasOwner) {
      auto owner = call->_owner.lock();
      if (!owner || owner->IsDestroyed()) {
        call->Cancel();
        continue;
      }
    }
    // A call made in this frame, after its time was counted (in the update
    // phase, say), did not wait through this frame's delta.
    if (call->_madeInFrame == Time::FrameCount()) {
      call->_madeInFrame = -1;
      continue;
    }
    call->_madeInFrame = -1;
    call->_remaining -= deltaTime;
    if (call->_remaining > kDueEpsilon) continue;
    call->_done = true;
    if (call->_action) call->_action();
  }
  auto& list = Pending();
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return !c->IsPending(); }), list.end());
}

int Delay::PendingCount() {
  const auto& list = Pending();
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& c) { return c->IsPending(); }));
}

void Delay::ResetState() { Pending().clear(); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Delay", [] {
  Delay::ResetState();
});

}  // namespace gemglide
