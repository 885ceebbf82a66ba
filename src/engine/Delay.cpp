#include "engine/Delay.h"

#include <algorithm>
#include <cstdint>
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

// Changes when the list is reset, so that a pass stops walking it.
std::uint64_t& Generation() {
  static std::uint64_t generation = 0;
  return generation;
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
  // Walked by index over the calls made before this pass: calls made while
  // running start next frame, and the list is not copied every frame. An
  // action may add calls (the list may grow and move) or reset the list.
  auto& list = Pending();
  const std::uint64_t generation = Generation();
  const std::size_t count = list.size();
  bool finished = false;
  for (std::size_t i = 0; i < count && i < list.size() && generation == Generation(); ++i) {
    DelayedCall& call = *list[i];
    if (!call.IsPending()) {
      finished = true;
      continue;
    }
    if (call._hasOwner) {
      auto owner = call._owner.lock();
      if (!owner || owner->IsDestroyed()) {
        call.Cancel();
        finished = true;
        continue;
      }
    }
    // A call made in this frame, after its time was counted (in the update
    // phase, say), did not wait through this frame's delta.
    if (call._madeInFrame == Time::FrameCount()) {
      call._madeInFrame = -1;
      continue;
    }
    call._madeInFrame = -1;
    call._remaining -= deltaTime;
    if (call._remaining > kDueEpsilon) continue;
    call._done = true;
    finished = true;
    if (call._action) {
      const std::shared_ptr<DelayedCall> running = list[i];  // the action may empty the list
      running->_action();
    }
  }
  if (finished) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return !c->IsPending(); }), list.end());
  }
}

std::optional<double> Delay::NextDue() {
  std::optional<double> earliest;
  for (const auto& call : Pending()) {
    if (!call->IsPending()) continue;
    const double due = std::max(0.0, call->_remaining - kDueEpsilon);
    earliest = earliest ? std::min(*earliest, due) : due;
  }
  return earliest;
}

int Delay::PendingCount() {
  const auto& list = Pending();
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& c) { return c->IsPending(); }));
}

void Delay::ResetState() {
  Pending().clear();
  ++Generation();
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("Delay", [] {
  Delay::ResetState();
});

}  // namespace gemglide
