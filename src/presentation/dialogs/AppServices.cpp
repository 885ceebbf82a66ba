/*
 * Forwards each request to one replaceable set of callbacks, held in a function-local static, and
 * supplies the answer itself where a callback is unset.
 */
#include "presentation/dialogs/AppServices.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// Built on first use, so a call made while other statics are still being constructed finds it
// ready.
AppServices::Hooks& Current() {
  static AppServices::Hooks hooks;
  return hooks;
}

void CallIfSet(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

void AppServices::Set(Hooks hooks) { Current() = std::move(hooks); }
void AppServices::ShowPrivacy() { CallIfSet(Current().showPrivacy); }
bool AppServices::GotoMarket() { return Current().gotoMarket && Current().gotoMarket(); }
// Only an unset hook gives the default; whatever a set hook returns, even an empty string, is
// passed on.
std::string AppServices::SwitchFlag() { return Current().switchFlag ? Current().switchFlag() : DefaultSwitchFlag; }
bool AppServices::CanQuit() { return static_cast<bool>(Current().quit); }
void AppServices::Quit() { CallIfSet(Current().quit); }
bool AppServices::CopyText(const std::string& text) { return Current().copyText && Current().copyText(text); }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("AppServices", [] {
  AppServices::Set({});
});

}  // namespace gemglide
