/*
 * Decides whether adverts may be requested, from the run's preset or the stored answer, and asks
 * the player when there is neither. Update has to run before LoadAndShowConsentFormIfRequired,
 * which reads the status it leaves and shows the dialog only for Required. A button press arrives
 * at Answer, which stores the choice, closes the dialog and then runs the callback kept since the
 * form was shown. Both classes work on one process-wide state.
 */
#include "shell/ConsentInformation.h"

#include "data/Log.h"
#include "engine/Node.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"
#include "shell/PlatformBridge.h"
#include "shell/dialogs/ConsentDialog.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

struct ConsentState {
  ConsentPreset preset = ConsentPreset::Ask;
  ConsentStatus status = ConsentStatus::Unknown;
  ConsentRequestParameters lastRequest;
  std::function<void(ConsentError)> dismissed;  // of the form now showing
};

ConsentState& State() {
  static ConsentState state;
  return state;
}

}  // namespace

void ConsentInformation::SetPreset(ConsentPreset preset) { State().preset = preset; }

std::optional<bool> ConsentInformation::StoredAnswer() {
  const std::string answer = ManagerLocalData::GetStringData(StoreKey::ConsentAds);
  if (answer == Yes) return true;
  if (answer == No) return false;
  // An unknown value counts as no answer; an empty one does too, but without a warning.
  if (!answer.empty()) Log::Warning(Tag, "the stored consent answer is not \"yes\" or \"no\"; asking again", answer);
  return std::nullopt;
}

void ConsentInformation::Update(const ConsentRequestParameters& request, const std::function<void(ConsentError)>& done) {
  ConsentState& s = State();
  s.lastRequest = request;
  if (s.preset != ConsentPreset::Ask || StoredAnswer()) {
    s.status = ConsentStatus::Obtained;
  } else {
    // Asked of everyone, wherever they are.
    s.status = ConsentStatus::Required;
  }
  // The status is set by now, because the callback may go straight on to the form, which reads it.
  if (done) done(std::nullopt);
}

ConsentStatus ConsentInformation::Status() { return State().status; }

// The preset wins over the store: with Deny, a stored "yes" still gives false. Under Ask, no
// stored answer also means false.
bool ConsentInformation::CanRequestAds() {
  switch (State().preset) {
    case ConsentPreset::Allow: return true;
    case ConsentPreset::Deny: return false;
    case ConsentPreset::Ask: break;
  }
  return StoredAnswer().value_or(false);
}

void ConsentInformation::Reset() {
  ManagerLocalData::ClearData(StoreKey::ConsentAds);
  ManagerLocalData::SaveData();
  // Unknown is not Required, so LoadAndShowConsentFormIfRequired shows nothing until Update has
  // run again.
  State().status = ConsentStatus::Unknown;
}

void ConsentInformation::SetAnswer(bool allowAds) {
  ManagerLocalData::SetStringData(StoreKey::ConsentAds, allowAds ? Yes : No);
  if (!ManagerLocalData::SaveData()) Log::Error(Tag, "the consent answer could not be saved");
  State().status = ConsentStatus::Obtained;
}

const ConsentRequestParameters& ConsentInformation::LastRequest() { return State().lastRequest; }

void ConsentInformation::ResetState() {
  State() = ConsentState{};
}

void ConsentForm::LoadAndShow(std::function<void(ConsentError)> dismissed) {
  ManagerDialog::AddDialog(DialogName, ConsentDialog::MakeTemplate());
  // Without a dialog root the copy is in no scene: nobody could see or
  // answer it, so the question fails rather than waiting for ever.
  const Node* dialog = ManagerDialog::CreateDialog(DialogName);
  if (!dialog || !dialog->Parent()) {
    ManagerDialog::DestroyDialog(DialogName);
    if (dismissed) dismissed(std::string("the consent dialog cannot be shown"));
    return;
  }
  // Kept only once the dialog is in the scene; on the failure path above the callback has already
  // been run and nothing is left pending.
  State().dismissed = std::move(dismissed);
}

void ConsentForm::LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> dismissed) {
  if (ConsentInformation::Status() != ConsentStatus::Required) {
    if (dismissed) dismissed(std::nullopt);
    return;
  }
  LoadAndShow(std::move(dismissed));
}

bool ConsentForm::Answer(const std::string& button) {
  // Opening the privacy page is no answer: the dialog stays up and its callback stays pending.
  if (button == "privacy") {
    PlatformBridge::ShowPrivacy();
    return true;
  }
  if (button != "allow" && button != "deny") return false;
  ConsentInformation::SetAnswer(button == "allow");
  ManagerDialog::DestroyDialog(DialogName);
  // The callback may show the form again: take it out first.
  auto dismissed = std::move(State().dismissed);
  State().dismissed = nullptr;
  if (dismissed) dismissed(std::nullopt);
  return true;
}

bool ConsentForm::Showing() { return ManagerDialog::IsExistDialog(DialogName) != nullptr; }

void ConsentForm::ResetState() { State().dismissed = nullptr; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ConsentInformation", [] {
  ConsentInformation::ResetState();
  ConsentForm::ResetState();
});

}  // namespace gemglide
