/*
 * Keeps one process-wide set of hooks and forwards the ad layer's reports to those that are set.
 * Set replaces the whole set at once, so a hook left out of the new value becomes unset.
 */
#include "ads/AdAnalytics.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr const char* kPlacement = "default";

AdAnalytics& State() {
  static AdAnalytics hooks;
  return hooks;
}

}  // namespace

void AdAnalytics::Set(AdAnalytics hooks) { State() = std::move(hooks); }
const AdAnalytics& AdAnalytics::Current() { return State(); }

void AdAnalytics::AdEvent(const std::string& action, const std::string& adType, const std::string& network) {
  if (State().adEvent) State().adEvent(action, adType, network, kPlacement);
}

void AdAnalytics::LogEvent(const std::string& name, const nlohmann::json& parameters) {
  // The service is asked again at every call; an event sent while it answers no is dropped, not
  // queued.
  if (State().hasService && State().hasService() && State().logEvent) State().logEvent(name, parameters);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("AdAnalytics", [] {
  AdAnalytics::Set({});
});

}  // namespace gemglide
