// The consent flow and the app-open advert, with the consent dialog on a
// real dialog root, the store in memory, the clock set by the test and a
// double of the advert network.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/GuideState.h"
#include "ShellFixture.h"
#include "data/Tools.h"
#include "engine/Node.h"
#include "presentation/dialogs/PressableDialog.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/StoreKeys.h"
#include "shell/ConsentInformation.h"
#include "shell/GoogleCMP.h"

namespace gemglide {
namespace {

constexpr std::int64_t kMinute = 60000;
constexpr std::int64_t kLoadTime = 1'767'225'600'000;  // 2026-01-01 00:00 UTC

// Stands for a loaded advert: it counts shows and keeps the handlers it was given, so a test can
// play the network and fire them itself.
struct FakeAd : AppOpenAd {
  AppOpenAdEvents events;
  int shows = 0;
  bool destroyed = false;
  // Once destroyed it can no longer be shown, as the game should notice through this answer.
  bool CanShowAd() const override { return !destroyed; }
  void Show() override { ++shows; }
  void Destroy() override { destroyed = true; }
  std::string ResponseInfo() const override { return "house card 7"; }
  void SetEvents(AppOpenAdEvents e) override { events = std::move(e); }
};

// Answers inside the call itself, so initialising and loading are finished by the time Start or a
// close event returns.
struct FakeSource : AppOpenAdSource {
  int initialised = 0;
  std::vector<std::string> loads;
  std::vector<std::shared_ptr<FakeAd>> ads;
  // What the next loads answer: an error, or "" for an advert.
  std::vector<std::string> answers;
  // Answers with neither advert nor error. It takes precedence over the queued answers and stays
  // on until it is cleared.
  bool nullAnswer = false;
  void Initialize(std::function<void()> done) override {
    ++initialised;
    done();
  }
  void Load(const std::string& unit, LoadDone done) override {
    loads.push_back(unit);
    if (nullAnswer) return done(nullptr, "");
    if (!answers.empty()) {
      // Copied before the erase, which would destroy the string behind a reference.
      const std::string error = answers.front();
      answers.erase(answers.begin());
      // An empty entry falls through to a real advert, as does an empty queue: after {"no fill"}
      // one load fails and the next succeeds.
      if (!error.empty()) return done(nullptr, error);
    }
    // The list shares ownership, so a test can still inspect an advert after the game has let go
    // of it.
    ads.push_back(std::make_shared<FakeAd>());
    done(ads.back(), "");
  }
};

class GoogleCMPTest : public ShellFixture {
 protected:
  // Also called by hand between table cases, so it rebuilds the source, the records and the static
  // state rather than relying on a new fixture object. The time in now is not reset here.
  void SetUp() override {
    ShellFixture::SetUp();
    source = std::make_shared<FakeSource>();
    service.clear();
    design.clear();
    ManagerLocalData::ResetState();
    ManagerDialog::ResetState();
    // The consent dialog needs this node as its root; one test passes null instead to make showing
    // it impossible.
    ManagerDialog::InitData(&Scene::Root().AddChild("CanvasDialogGroup"));
    Guide(false);
    // Reads the member at each call, so a test moves time just by assigning to now.
    Tools::SetClock([this] { return now; });
    GoogleCMP::SetAdSource(source);
    // Two separate channels: the first records names with parameters, the second names alone.
    GoogleCMP::SetAnalytics({[this](const std::string& name, const nlohmann::json& p) { service.push_back({name, p}); },
                             [this](const std::string& name) { design.push_back(name); }});
  }
  void TearDown() override {
    GoogleCMP::ResetState();
    ConsentInformation::ResetState();
    ConsentForm::ResetState();
    ManagerDialog::ResetState();
    ManagerLocalData::ResetState();
    Player::ResetState();
    // The clock refers to this fixture, so it must be gone before the fixture is.
    Tools::SetClock(nullptr);
    ShellFixture::TearDown();
  }
  // Sets the guide on or off and clears the other obstacles, moves allowed and no block moving, so
  // that a test can bring back one at a time.
  static void Guide(bool on) {
    test::SetGuideState(on ? 1 : 0, !on);
    Player::SetUserCanMove(true);
    Player::SetBlockMoving(false);
  }
  // The preset and test mode are set before Start, which acts on them. The component stays owned
  // by its scene node, so the reference is valid only while that node lives.
  GoogleCMP& Start(ConsentPreset preset, bool testMode = false) {
    ConsentInformation::SetPreset(preset);
    auto& cmp = Scene::Root().AddChild("GoogleCMP").AddComponent<GoogleCMP>();
    cmp.GdprTestMode = testMode;
    cmp.Start();
    return cmp;
  }
  // Presses a button on the open consent dialog through its PressableDialog component. False means
  // there is no dialog, no such component, or a button the dialog refuses.
  bool Press(const std::string& button) {
    Node* dialog = ManagerDialog::IsExistDialog(ConsentForm::DialogName);
    if (!dialog) return false;
    for (const auto& c : dialog->Components()) {
      if (auto* pressable = dynamic_cast<PressableDialog*>(c.get())) return pressable->Press(button);
    }
    return false;
  }
  // Finds the text anywhere in any line logged so far, so it tells that something was logged but
  // not when or how often.
  bool Logged(const std::string& text) const {
    return std::any_of(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  std::vector<std::string> ServiceNames() const {
    std::vector<std::string> names;
    for (const auto& [name, p] : service) names.push_back(name);
    return names;
  }

  std::int64_t now = kLoadTime;
  std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
  std::vector<std::pair<std::string, nlohmann::json>> service;
  std::vector<std::string> design;
};

// Only a stored yes or no counts as an answer; "maybe" leads to the question again and stays
// stored. A run preset overrides the stored answer without rewriting it, and test mode erases it.
TEST_F(GoogleCMPTest, ConsentDecidesWhetherTheAdvertNetworkStarts) {
  struct Case {
    const char* name;
    ConsentPreset preset;
    const char* stored;  // "" none
    bool testMode;
    bool dialog;       // the consent dialog shows
    bool adsAtStart;   // the network starts without asking
    const char* storedAfter;
  };
  const Case cases[] = {
      {"first launch", ConsentPreset::Ask, "", false, true, false, ""},
      {"allowed before", ConsentPreset::Ask, "yes", false, false, true, "yes"},
      {"denied before", ConsentPreset::Ask, "no", false, false, false, "no"},
      {"not ours", ConsentPreset::Ask, "maybe", false, true, false, "maybe"},
      {"run preset deny", ConsentPreset::Deny, "yes", false, false, false, "yes"},
      {"run preset allow", ConsentPreset::Allow, "", false, false, true, ""},
      {"test mode forgets", ConsentPreset::Ask, "yes", true, true, false, ""},
  };
  for (const Case& c : cases) {
    // The framework prepares the fixture once per test, so each case restarts it by hand.
    TearDown();
    SetUp();
    // An empty entry writes nothing, which leaves the key absent as on a first launch.
    if (*c.stored) ManagerLocalData::SetStringData(StoreKey::ConsentAds, c.stored);
    Start(c.preset, c.testMode);
    EXPECT_EQ(ConsentForm::Showing(), c.dialog) << c.name;
    EXPECT_EQ(source->initialised, c.adsAtStart ? 1 : 0) << c.name;
    EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::ConsentAds), c.storedAfter) << c.name;
  }

  // Test mode asks as a device in the EEA.
  const auto& debug = ConsentInformation::LastRequest().debugSettings;
  ASSERT_TRUE(debug.has_value());
  EXPECT_EQ(debug->debugGeography, "EEA");
  EXPECT_FALSE(ConsentInformation::LastRequest().tagForUnderAgeOfConsent);
}

TEST_F(GoogleCMPTest, TheDialogsAnswerIsKeptAndStartsTheAdvertOrNot) {
  Start(ConsentPreset::Ask);
  // An unknown button is refused and leaves the dialog open, since the press on the next line
  // still works.
  EXPECT_FALSE(Press("maybe"));
  ASSERT_TRUE(Press("allow"));
  EXPECT_FALSE(ConsentForm::Showing());
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::ConsentAds), "yes");
  EXPECT_EQ(source->initialised, 1);
  EXPECT_EQ(source->loads, std::vector<std::string>{"house/app-open"});

  // Denied: nothing for the whole run, whatever the app does.
  TearDown();
  SetUp();
  GoogleCMP& cmp = Start(ConsentPreset::Ask);
  ASSERT_TRUE(Press("deny"));
  EXPECT_EQ(ManagerLocalData::GetStringData(StoreKey::ConsentAds), "no");
  // Away and back again: the return is noticed in the log, yet the network is never initialised.
  cmp.OnApplicationPause(true);
  cmp.OnApplicationPause(false);
  EXPECT_EQ(source->initialised, 0);
  EXPECT_TRUE(Logged("App State changed to : Foreground"));
  EXPECT_TRUE(Logged("App open ad not available"));
}

// The callback must run exactly once when the question is settled, also after a denial or when the
// dialog cannot appear, or the game would wait for ever. Opening the privacy page settles nothing.
TEST_F(GoogleCMPTest, TheGameWaitsUntilTheConsentQuestionIsSettledWhateverTheOutcome) {
  struct Case {
    const char* name;
    const char* stored;
    bool dialogRoot;
    const char* press;  // "" none
    bool settledAtStart, settledAfterPress;
  };
  const Case cases[] = {
      {"answered before", "no", true, "", true, true},
      {"first launch, allowed", "", true, "allow", false, true},
      {"first launch, denied", "", true, "deny", false, true},
      {"privacy page only", "", true, "privacy", false, false},
      {"the dialog cannot be shown", "", false, "", true, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (!c.dialogRoot) ManagerDialog::InitData(nullptr);
    if (*c.stored) ManagerLocalData::SetStringData(StoreKey::ConsentAds, c.stored);
    int started = 0;
    // Registered before Start, so the first count shows whether settling happened during Start
    // itself.
    GoogleCMP::WhenConsentSettled([&] { ++started; });
    Start(ConsentPreset::Ask);
    EXPECT_EQ(started, c.settledAtStart ? 1 : 0) << c.name;
    if (*c.press) Press(c.press);
    EXPECT_EQ(started, c.settledAfterPress ? 1 : 0) << c.name;
    // Asked for later, it runs at once once settled; never twice.
    int later = 0;
    // A second callback after the press: it runs at once in the settled cases and keeps waiting in
    // the privacy case, where later stays 0.
    GoogleCMP::WhenConsentSettled([&] { ++later; });
    EXPECT_EQ(later, c.settledAfterPress ? 1 : 0) << c.name;
    EXPECT_EQ(started, c.settledAfterPress ? 1 : 0) << c.name;
  }
  EXPECT_TRUE(Logged("Error consentError = the consent dialog cannot be shown"));
}

TEST_F(GoogleCMPTest, TheAdvertShowsOnForegroundForFourHoursAfterItLoaded) {
  GoogleCMP& cmp = Start(ConsentPreset::Allow);
  ASSERT_EQ(source->ads.size(), 1u);
  EXPECT_TRUE(Logged("App open ad loaded with response : house card 7"));

  // The clock first goes past the limit and then back, so the same advert is tried on both sides
  // of four hours; being too old does not discard it.
  now = kLoadTime + 4 * 60 * kMinute + kMinute;  // 4 h 01 min: too old
  cmp.OnAppStateChanged(AppState::Foreground);
  EXPECT_EQ(source->ads[0]->shows, 0);
  EXPECT_TRUE(Logged("App open ad not available"));

  now = kLoadTime + 3 * 60 * kMinute + 59 * kMinute;  // 3 h 59 min
  // Going to the background must not show the advert, even while it is fresh.
  cmp.OnAppStateChanged(AppState::Background);
  EXPECT_EQ(source->ads[0]->shows, 0);
  cmp.OnAppStateChanged(AppState::Foreground);
  EXPECT_EQ(source->ads[0]->shows, 1);
  EXPECT_TRUE(Logged("Showing app open ad."));
  // One show is reported on both analytics channels.
  EXPECT_EQ(ServiceNames(), std::vector<std::string>{"ShowAppOpenAd"});
  EXPECT_EQ(design, std::vector<std::string>{"ShowAppOpenAd"});

  // Closing it loads the next one at once, from the close's moment.
  source->ads[0]->events.fullScreenContentClosed();
  EXPECT_TRUE(source->ads[0]->destroyed);
  ASSERT_EQ(source->ads.size(), 2u);
  EXPECT_TRUE(Logged("Destroying app open ad."));
  // Now 7 h 58 min after the first load but 3 h 59 min after the second, so this holds only if the
  // age is counted from the newer advert.
  now += 4 * 60 * kMinute - kMinute;
  EXPECT_TRUE(cmp.IsAdAvailable());

  // A failure to open reloads too.
  source->answers = {"no fill"};
  // The reload that follows takes the queued "no fill", so no advert is left and the show below
  // finds nothing ready.
  source->ads[1]->events.fullScreenContentFailed("surface lost");
  EXPECT_TRUE(Logged("App open ad failed to open full screen content with error : surface lost"));
  EXPECT_TRUE(Logged("App open ad failed to load an ad with error : no fill"));
  EXPECT_FALSE(cmp.IsAdAvailable());
  cmp.ShowAppOpenAd();
  EXPECT_TRUE(Logged("App open ad is not ready yet."));

  source->nullAnswer = true;
  cmp.LoadAppOpenAd();
  EXPECT_TRUE(Logged("Unexpected error: App open ad load event fired with  null ad and null error."));
}

// Each obstacle is set alone and lifted before the next, so a held-back advert can be traced to
// that one cause.
TEST_F(GoogleCMPTest, TheAdvertNeverLandsOnTopOfPlay) {
  GoogleCMP& cmp = Start(ConsentPreset::Allow);
  // Returns the newest advert's running total, not the shows of this one call; the final 1
  // therefore also proves that the earlier attempts added none.
  const auto foregroundShows = [&] {
    cmp.OnAppStateChanged(AppState::Foreground);
    return source->ads.back()->shows;
  };

  Guide(true);
  EXPECT_EQ(foregroundShows(), 0);
  EXPECT_TRUE(Logged("App open ad held back: the guided first game is on"));
  Guide(false);

  Player::SetBlockMoving(true);
  EXPECT_EQ(foregroundShows(), 0);
  Player::SetBlockMoving(false);

  // The dialog is registered under its name first, then opened by that name.
  ManagerDialog::AddDialog("GameOverDialog", Node::Create("GameOverDialog"));
  ManagerDialog::CreateDialog("GameOverDialog");
  EXPECT_EQ(foregroundShows(), 0);
  EXPECT_TRUE(Logged("App open ad held back: a dialog is open"));
  ManagerDialog::DestroyDialog("GameOverDialog");

  // Still loaded and fresh: the next foreground shows it.
  EXPECT_EQ(foregroundShows(), 1);
}

TEST_F(GoogleCMPTest, PaidEventsReportRevenueInUnits) {
  Start(ConsentPreset::Allow);
  // The amount arrives in millionths of a unit: 1500 / 1,000,000 = 0.0015 USD. The log keeps the
  // raw number, the analytics get the converted one.
  source->ads[0]->events.paid(1500, "USD");
  EXPECT_TRUE(Logged("App open ad paid 1500 USD."));
  ASSERT_EQ(ServiceNames(), (std::vector<std::string>{"ad_impression", "ad_revenue", "appopenad_paid"}));
  const nlohmann::json expected = {{"ad_platform", "house"}, {"ad_source", "house"},  {"ad_unit_name", "App Open"},
                                   {"ad_format", "App_Open_Ad"}, {"currency", "USD"}, {"value", 0.0015}};
  // Both revenue events carry the same parameters, and JSON equality compares the value exactly,
  // without a tolerance.
  EXPECT_EQ(service[0].second, expected);
  EXPECT_EQ(service[1].second, expected);

  // Drops the three paid events so that the next comparison sees only the new names.
  service.clear();
  source->ads[0]->events.impressionRecorded();
  source->ads[0]->events.clicked();
  source->ads[0]->events.fullScreenContentOpened();
  EXPECT_EQ(ServiceNames(), (std::vector<std::string>{"appopenad_impression", "appopenad_clicked", "appopenad_opened"}));

  // The smallest amount must not be rounded away to zero.
  EXPECT_DOUBLE_EQ(GoogleCMP::RevenueValue(1), 1e-6);
  EXPECT_DOUBLE_EQ(GoogleCMP::RevenueValue(2'500'000), 2.5);
}

TEST_F(GoogleCMPTest, AnalyticsFailuresNeverReachTheGame) {
  // Replaces the recording channels before Start, so both throw from the first event on.
  GoogleCMP::SetAnalytics({[](const std::string&, const nlohmann::json&) { throw std::runtime_error("down"); },
                           [](const std::string&) { throw std::runtime_error("down"); }});
  GoogleCMP& cmp = Start(ConsentPreset::Allow);
  // The test calls the handler directly, so an exception that got out of it would surface here.
  EXPECT_NO_THROW(source->ads[0]->events.paid(10, "EUR"));
  EXPECT_NO_THROW(cmp.ShowAppOpenAd());
  // The advert is still shown although reporting it failed.
  EXPECT_EQ(source->ads[0]->shows, 1);
}

}  // namespace
}  // namespace gemglide
