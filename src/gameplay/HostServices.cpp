/*
 * Keeps one process-wide set of host callbacks and forwards each static call to the matching one.
 * A callback that is not set turns its call into a no-op, and EnterGameTime then gives 0.
 * Resetting the process state installs an empty set.
 */
#include "gameplay/HostServices.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

HostServices::Hooks& Current() {
  // A function-local static is built on first use, so calls made during static initialisation
  // already find it.
  static HostServices::Hooks hooks;
  return hooks;
}

template <typename Fn, typename... Args>
void CallIfSet(const Fn& fn, Args... args) {
  if (fn) fn(args...);
}

}  // namespace

void HostServices::Set(Hooks hooks) { Current() = std::move(hooks); }
void HostServices::NotifyInited() { CallIfSet(Current().notifyInited); }
void HostServices::ShowTrackingTransparency() { CallIfSet(Current().showTrackingTransparency); }
void HostServices::SubmitBaseData() { CallIfSet(Current().submitBaseData); }
void HostServices::VibratorStart(Vibration mode) { CallIfSet(Current().vibratorStart, mode); }
std::int64_t HostServices::EnterGameTime() { return Current().enterGameTime ? Current().enterGameTime() : 0; }
void HostServices::GuideComplete() { CallIfSet(Current().guideComplete); }
void HostServices::DestroyBanner() { CallIfSet(Current().destroyBanner); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("HostServices", [] {
  HostServices::Set({});
});

}  // namespace gemglide
