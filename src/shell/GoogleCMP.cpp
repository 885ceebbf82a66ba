/*
 * Takes the player through consent, then keeps an app-open advert loaded and shows it when the app
 * returns to the foreground. Start runs the consent flow; if adverts are allowed, StartAds
 * initialises the source, LoadAppOpenAd asks for an advert and OnAdLoaded hooks up its events,
 * where closing or failing loads the next. OnApplicationPause feeds OnAppStateChanged, which
 * decides whether to show it. Source, account and analytics are process-wide, and the source has
 * to be set before Start. Callbacks that use the component first check a shared alive flag, since
 * they can outlive it.
 */
#include "shell/GoogleCMP.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "data/Log.h"
#include "data/Tools.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/Player.h"
#include "shell/ConsentInformation.h"
#include "shell/InitGA.h"
#include "shell/PlatformBridge.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr float kMicrosPerUnit = 1000000.0f;
constexpr const char* kAdFormat = "App_Open_Ad";

struct CmpState {
  std::shared_ptr<AppOpenAdSource> source;
  GoogleCMP::Analytics analytics;
  GoogleCMP::Account account;
  bool consentSettled = false;
  // Actions waiting for consent to settle; ConsentSettled empties the list and runs each once, in
  // the order added.
  std::vector<std::function<void()>> whenSettled;
};

CmpState& State() {
  static CmpState state;
  return state;
}

// The app's analytics services. These events go to the general service
// whether or not it passed its start-up check, as far as it can be reached.
GoogleCMP::Analytics AppAnalytics() {
  GoogleCMP::Analytics analytics;
  analytics.service = [](const std::string& name, const nlohmann::json& parameters) {
    // The app is looked up at each event, not captured, so an event sent while there is none is
    // simply dropped.
    if (auto app = InitGA::App()) app->Send("service", name, {{"parameters", parameters}});
  };
  analytics.design = [](const std::string& name) { GameAnalytics::NewDesignEvent(name); };
  return analytics;
}

const char* StateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

void GoogleCMP::SetAnalytics(Analytics analytics) { State().analytics = std::move(analytics); }
void GoogleCMP::SetAdSource(std::shared_ptr<AppOpenAdSource> source) { State().source = std::move(source); }
void GoogleCMP::SetAccount(Account account) { State().account = std::move(account); }

void GoogleCMP::WhenConsentSettled(std::function<void()> action) {
  if (!action) return;
  if (State().consentSettled) {
    action();
    return;
  }
  State().whenSettled.push_back(std::move(action));
}

void GoogleCMP::ConsentSettled() {
  CmpState& s = State();
  if (s.consentSettled) return;
  // Set before the actions run, so that one calling WhenConsentSettled is served at once instead
  // of being queued in a list that no one would run again.
  s.consentSettled = true;
  // An action may ask for more; take the list out first.
  auto actions = std::move(s.whenSettled);
  s.whenSettled.clear();
  for (auto& action : actions) action();
}

void GoogleCMP::ResetState() {
  State() = CmpState{};
  ResetSingleton();
}

// Goes through the shortest decimal text of the float, so that the double carries no float noise.
// 1230000 micros become the float nearest 1.23, then the text "1.23", then the double 1.23;
// widening the float directly would give about 1.2300000190734863.
double GoogleCMP::RevenueValue(std::int64_t valueMicros) {
  const float value = static_cast<float>(valueMicros) / kMicrosPerUnit;
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc()) return value;
  // to_chars writes no terminating null, which strtod needs, hence the string.
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

// Returns the first reason that applies; an empty string means the advert may be shown.
std::string GoogleCMP::HeldBackReason() {
  if (Player::IsInGuide()) return "the guided first game is on";
  if (Player::IsBlockMoving() || !Player::UserCanMove()) return "the board is busy";
  if (ManagerDialog::AnyDialogOpen()) return "a dialog is open";
  return "";
}

void GoogleCMP::Report(const std::string& name, const nlohmann::json& parameters) {
  // One branch is a temporary, so the conditional yields a copy in either case, and the reference
  // keeps that copy alive to the end of the method.
  const Analytics& analytics = State().analytics.service ? State().analytics : AppAnalytics();
  try {
    if (analytics.service) analytics.service(name, parameters);
  } catch (const std::exception& e) {
    // A failure in analytics ends here as a warning, so it cannot break the advert callbacks that
    // report through this method.
    Log::Warning(Tag, "analytics", name, e.what());
  }
}

void GoogleCMP::Start() {
  if (&Instance() != this) return;
  RunConsentFlow();
}

void GoogleCMP::OnDestroy() {
  *_lifeline.alive = false;
  SingletonComponent<GoogleCMP>::OnDestroy();
}

void GoogleCMP::OnApplicationPause(bool paused) {
  OnAppStateChanged(paused ? AppState::Background : AppState::Foreground);
}

void GoogleCMP::RunConsentFlow() {
  if (const auto& source = State().source) {
    source->SetRaiseEventsOnMainThread(true);
    source->SetPauseOnBackground(true);
  }
  ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  // Test mode drops the stored answer, so Update finds consent required again unless a preset
  // answers for the run.
  if (GdprTestMode) {
    ConsentInformation::Reset();
    request.debugSettings = ConsentDebugSettings{DebugGeography, {Upper(PlatformBridge::getDeviceId())}};
  }
  // Copies the shared pointer, not the flag's value: the flag outlives the component and a
  // callback sees it turn false.
  auto alive = _lifeline.alive;
  ConsentInformation::Update(request, [this, alive](ConsentError error) {
    if (!*alive) return;
    if (error) {
      Log::Info(Tag, "Error consentError = " + *error);
      // An error settles consent too, or the actions queued in WhenConsentSettled would wait for
      // ever.
      ConsentSettled();
      return;
    }
    ConsentForm::LoadAndShowConsentFormIfRequired([this, alive](ConsentError formError) {
      if (!*alive) return;
      // Settled means answered, not allowed: waiting actions run after a refusal or a form error
      // as well, and before any advert is started.
      ConsentSettled();
      if (formError) {
        Log::Info(Tag, "Error consentError = " + *formError);
        return;
      }
      if (ConsentInformation::CanRequestAds()) StartAds();
    });
  });
}

void GoogleCMP::LoadAndShowConsentForm() {
  // The callback captures nothing of the component, so it needs no alive check.
  ConsentForm::LoadAndShow([](ConsentError error) {
    if (error) Log::Info(Tag, "Error consentError = " + *error);
  });
}

void GoogleCMP::StartAds() {
  const auto& source = State().source;
  if (!source) {
    Log::Info(Tag, "no app-open advert network in this build");
    return;
  }
  auto alive = _lifeline.alive;
  source->Initialize([this, alive] {
    if (!*alive) return;
    // Caught here so that an exception from loading does not travel back into the source that
    // called.
    try {
      LoadAppOpenAd();
    } catch (const std::exception& e) {
      Log::Error(Tag, "LoadAppOpenAd", e.what());
    }
  });
}

void GoogleCMP::DestroyAd() {
  if (!_appOpenAd) return;
  Log::Info(Tag, "Destroying app open ad.");
  _appOpenAd->Destroy();
  _appOpenAd.reset();
}

void GoogleCMP::LoadAppOpenAd() {
  // The old advert is released before the new request, so none is available until the load
  // succeeds; after a failed load it stays that way, as the callback only logs.
  DestroyAd();
  const auto& source = State().source;
  if (!source) return;
  Log::Info(Tag, "Loading app open ad.");
  auto alive = _lifeline.alive;
  source->Load(State().account.adUnitId, [this, alive](std::shared_ptr<AppOpenAd> ad, const std::string& error) {
    if (!*alive) {
      // The component that would have owned this advert is gone, so it is destroyed here instead.
      if (ad) ad->Destroy();
      return;
    }
    if (!error.empty()) {
      Log::Error(Tag, "App open ad failed to load an ad with error : " + error);
      return;
    }
    if (!ad) {
      Log::Error(Tag, "Unexpected error: App open ad load event fired with  null ad and null error.");
      return;
    }
    OnAdLoaded(std::move(ad));
  });
}

void GoogleCMP::OnAdLoaded(std::shared_ptr<AppOpenAd> ad) {
  Log::Info(Tag, "App open ad loaded with response : " + ad->ResponseInfo());
  _appOpenAd = ad;
  // The lifetime counts from the moment of loading; IsAdAvailable refuses the advert once this
  // time is reached.
  _expireTime = Tools::GetCurrentTimeMillis() + AdLifetimeMs;
  auto alive = _lifeline.alive;
  AppOpenAdEvents events;
  events.paid = [this, alive](std::int64_t micros, const std::string& currency) {
    if (*alive) Paid(micros, currency);
  };
  events.impressionRecorded = [alive] {
    if (!*alive) return;
    Log::Info(Tag, "App open ad recorded an impression.");
    Report("appopenad_impression");
  };
  events.clicked = [alive] {
    if (!*alive) return;
    Log::Info(Tag, "App open ad was clicked.");
    Report("appopenad_clicked");
  };
  events.fullScreenContentOpened = [alive] {
    if (!*alive) return;
    Log::Info(Tag, "App open ad full screen content opened.");
    Report("appopenad_opened");
  };
  events.fullScreenContentClosed = [this, alive] {
    if (!*alive) return;
    Log::Info(Tag, "App open ad full screen content closed.");
    // Loading again first destroys the advert just shown, so a fresh one is ready for a later
    // foreground.
    LoadAppOpenAd();
  };
  events.fullScreenContentFailed = [this, alive](const std::string& error) {
    if (!*alive) return;
    Log::Error(Tag, "App open ad failed to open full screen content with error : " + error);
    // An advert that failed to open is replaced in the same way, not tried again.
    LoadAppOpenAd();
  };
  ad->SetEvents(std::move(events));
}

void GoogleCMP::Paid(std::int64_t valueMicros, const std::string& currency) {
  Log::Info(Tag, "App open ad paid " + std::to_string(valueMicros) + " " + currency + ".");
  const Account& account = State().account;
  const nlohmann::json parameters = {{"ad_platform", account.networkName}, {"ad_source", account.networkName},
                                     {"ad_unit_name", account.unitName},   {"ad_format", kAdFormat},
                                     {"currency", currency},               {"value", RevenueValue(valueMicros)}};
  // Both events carry the same parameters, with the value in whole currency units, not micros;
  // appopenad_paid goes without any.
  Report("ad_impression", parameters);
  Report("ad_revenue", parameters);
  Report("appopenad_paid");
}

bool GoogleCMP::IsAdAvailable() const {
  return _appOpenAd && _appOpenAd->CanShowAd() && Tools::GetCurrentTimeMillis() < _expireTime;
}

void GoogleCMP::OnAppStateChanged(AppState state) {
  Log::Info(Tag, std::string("App State changed to : ") + StateName(state));
  // Going to the background is only logged; an advert is considered on the way back.
  if (state != AppState::Foreground) return;
  if (!IsAdAvailable()) {
    Log::Info(Tag, "App open ad not available");
    return;
  }
  // Never on top of play: it waits, loaded, for the next foreground.
  if (const std::string reason = HeldBackReason(); !reason.empty()) {
    Log::Info(Tag, "App open ad held back: " + reason);
    return;
  }
  Log::Info(Tag, "App open ad show");
  try {
    ShowAppOpenAd();
  } catch (const std::exception& e) {
    Log::Error(Tag, "App open ad show exception", e.what());
  }
}

void GoogleCMP::ShowAppOpenAd() {
  if (_appOpenAd && _appOpenAd->CanShowAd()) {
    Log::Info(Tag, "Showing app open ad.");
    _appOpenAd->Show();
  } else {
    Log::Error(Tag, "App open ad is not ready yet.");
  }
  Report("ShowAppOpenAd");
  // The design event picks its own fallback, as SetAnalytics may supply a service without a design
  // handler, and its own catch keeps a failure from reaching the caller.
  const Analytics& analytics = State().analytics.design ? State().analytics : AppAnalytics();
  try {
    if (analytics.design) analytics.design("ShowAppOpenAd");
  } catch (const std::exception& e) {
    Log::Warning(Tag, "analytics", "ShowAppOpenAd", e.what());
  }
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("GoogleCMP", [] {
  GoogleCMP::ResetState();
});

}  // namespace gemglide
