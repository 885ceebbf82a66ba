// ConsentInformation and ConsentForm: the consent side of the game, in place
// of a platform consent SDK. The question is whether the game may show its
// adverts; the answer the player gives in the consent dialog is kept in the
// store ("CONSENT_ADS"), and consent is required whenever no answer is
// stored. A run's preset (GEMGLIDE_CONSENT "allow" or "deny") answers for
// that run only and is never stored, so that a script or a test never
// changes what the player chose.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/ShellSettings.h"

namespace gemglide {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct ConsentDebugSettings {
  std::string debugGeography;  // "EEA": asked as a device in the EEA
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> debugSettings;
};

// An error of the consent side, or none.
using ConsentError = std::optional<std::string>;

class ConsentInformation {
 public:
  static constexpr const char* Tag = "ConsentInformation-------";
  static constexpr const char* Yes = "yes";
  static constexpr const char* No = "no";

  // How this run answers (Ask unless a preset says otherwise).
  static void SetPreset(ConsentPreset preset);
  // Works out the status from the preset and the stored answer; done runs
  // before this returns.
  static void Update(const ConsentRequestParameters& request, const std::function<void(ConsentError)>& done);
  static ConsentStatus Status();
  // True only with an answer that allows adverts.
  static bool CanRequestAds();
  // Forgets the stored answer (and flushes the store).
  static void Reset();
  // The player's answer from the dialog: stored and flushed.
  static void SetAnswer(bool allowAds);
  static std::optional<bool> StoredAnswer();
  // The request of the last Update, for tests and the log.
  static const ConsentRequestParameters& LastRequest();

  static void ResetState();
};

class ConsentForm {
 public:
  static constexpr const char* DialogName = "ConsentDialog";

  // Shows the consent dialog when consent is required; dismissed runs once
  // it has been answered (at once when nothing is required), with an error
  // when the dialog cannot be shown.
  static void LoadAndShowConsentFormIfRequired(std::function<void(ConsentError)> dismissed);
  // Shows the dialog whatever the status, so that an answer can be changed.
  static void LoadAndShow(std::function<void(ConsentError)> dismissed);
  // The dialog's buttons: "allow", "deny" ("privacy" opens the privacy page).
  // False for any other name.
  static bool Answer(const std::string& button);
  static bool Showing();

  static void ResetState();
};

}  // namespace gemglide
