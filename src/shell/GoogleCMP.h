// GoogleCMP: the consent flow at start-up and, once consent allows adverts,
// the app-open advert — loaded in the background and shown when the app
// comes back to the foreground, for up to four hours after it loaded.
//
// Without consent the advert network is never started and no app-open
// advert shows for the whole run. Beyond the plain foreground rule the
// advert is also held back while a turn resolves, while a dialog is open
// and during the guided first game, so it never lands on top of play.
//
// The app holds the start of the game until the consent question is
// settled (answered, not needed, or failed), so that nothing of the game,
// the guided first game above all, runs unseen behind the consent dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/SingletonComponent.h"
#include "shell/AppOpenAdSource.h"

namespace gemglide {

enum class AppState { Foreground, Background };

class GoogleCMP : public SingletonComponent<GoogleCMP> {
 public:
  static const char* TypeName() { return "GoogleCMP"; }
  static constexpr const char* Tag = "GoogleCMP-------";
  static constexpr std::int64_t AdLifetimeMs = 4LL * 3600 * 1000;
  static constexpr const char* DebugGeography = "EEA";

  // The analytics the advert reports to: the general service (events with
  // parameters) and the game-analytics SDK (design events). By default the
  // app's services; errors they raise are swallowed.
  struct Analytics {
    std::function<void(const std::string& name, const nlohmann::json& parameters)> service;
    std::function<void(const std::string& name)> design;
  };
  static void SetAnalytics(Analytics analytics);
  // The network that serves the advert; none until the advertising layer
  // provides one.
  static void SetAdSource(std::shared_ptr<AppOpenAdSource> source);
  // Account settings: the ad unit, the network's name and the unit's
  // descriptive name reported with revenue.
  struct Account {
    std::string adUnitId = "house/app-open";
    std::string networkName = "house";
    std::string unitName = "App Open";
  };
  static void SetAccount(Account account);
  // Runs action once the consent question of this run is settled: at once
  // when it already is, otherwise when the flow gets there (whatever the
  // answer, and also when the flow stops on an error).
  static void WhenConsentSettled(std::function<void()> action);
  static void ResetState();

  // Set in the scene: forget the consent answer at every start, and ask as
  // a device in the EEA.
  bool GdprTestMode = false;

  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void LoadAppOpenAd();
  bool IsAdAvailable() const;
  void ShowAppOpenAd();
  void DestroyAd();
  void OnAppStateChanged(AppState state);
  void LoadAndShowConsentForm();

  // The revenue value of a paid event: micro-units to units, in single
  // precision, written as that float's shortest decimal.
  static double RevenueValue(std::int64_t valueMicros);
  // Why an app-open advert may not show now ("" when it may).
  static std::string HeldBackReason();

 private:
  void RunConsentFlow();
  static void ConsentSettled();
  void StartAds();
  void OnAdLoaded(std::shared_ptr<AppOpenAd> ad);
  void Paid(std::int64_t valueMicros, const std::string& currency);
  static void Report(const std::string& name, const nlohmann::json& parameters = nlohmann::json::object());

  // Lets late callbacks find out that this component is gone; a copy
  // starts with a fresh one.
  struct Lifeline {
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    Lifeline() = default;
    Lifeline(const Lifeline&) {}
    Lifeline& operator=(const Lifeline&) { return *this; }
  };

  std::shared_ptr<AppOpenAd> _appOpenAd;
  std::int64_t _expireTime = 0;  // UTC ms
  Lifeline _lifeline;
};

}  // namespace gemglide
