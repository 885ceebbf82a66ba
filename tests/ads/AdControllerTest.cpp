/*
 * Plays scripted plug-in events into a started controller and checks what follows: results, clicks
 * and impressions from the recorded "ad" lines, loads and shows from the plug-in's list of calls.
 * A show begins through ManagerAd or on the controller itself, then Fire runs a handler on another
 * thread and joins it. The outcome of an event is looked for after a Frame or RunSeconds, because
 * frames run the main-thread tasks and the delayed calls. Controller and plug-in keep their state
 * through a test, so the lists are cleared between steps that are counted apart.
 */
#include "ads/AdController.h"

#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace gemglide::test {
namespace {

// The controller with a stand-in plug-in whose events come from another
// thread; results are read from the "ad" lines, with their game time.
class AdControllerTest : public AdsFixture {
 protected:
  // The base goes first, since it resets the ad state and installs the sink that fills adLines.
  // The plug-in must be configured before Instance is asked for, or the controller starts without
  // one.
  void SetUp() override {
    AdsFixture::SetUp();
    plugin = std::make_shared<FakePlugin>();
    AdController::Configure(plugin, "0123abcde");
    controller = &AdController::Instance();
    Frame();  // it starts
  }
  // The rewarded results delivered so far.
  std::vector<std::string> Results() const {
    std::vector<std::string> results;
    for (const auto& line : Lines("result", "rewarded")) results.push_back(line["result"].get<std::string>());
    return results;
  }
  std::shared_ptr<FakePlugin> plugin;
  AdController* controller = nullptr;
};

TEST_F(AdControllerTest, StartsThePlugInWithTheKeyAndTheThreeUnitsAndLoadsFiveSecondsLater) {
  EXPECT_EQ(plugin->initializedWith, "0123abcde");
  EXPECT_EQ(controller->idAds, "0123abcde");
  EXPECT_EQ(plugin->adUnits, (std::vector<std::string>{"rewardedvideo", "interstitial", "banner"}));
  // 4.9 s stays short of the five-second delay and the next 0.2 s crosses it at 5.1 s. The
  // rewarded video is not among the loads the controller asks for.
  RunSeconds(4.9);
  EXPECT_TRUE(plugin->calls.empty());
  RunSeconds(0.2);
  EXPECT_EQ(plugin->calls, (std::vector<std::string>{"LoadInterstitial", "LoadBanner"}));
  controller->OnApplicationPause(true);
  controller->OnApplicationPause(false);
  EXPECT_EQ(plugin->calls.back(), "Resume");
}

TEST_F(AdControllerTest, EachRewardedShowDeliversExactlyOneResult) {
  struct Step {
    double at;          // seconds after the show
    const char* event;  // "started", "rewarded", "closed", "failed"
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> results;
    double resultAfter;  // seconds after the show, roughly
  };
  // The closes at 1.0 s put the grace at 0.2 s: a reward at 1.1 s still wins, while one at 1.5 s
  // comes after the failure already given at 1.2 s.
  const Case cases[] = {
      {"rewarded then closed", {{0.0, "started"}, {1.0, "rewarded"}, {2.0, "closed"}}, {"success"}, 1.0},
      {"closed with no reward", {{0.0, "started"}, {1.0, "closed"}}, {"fail"}, 1.2},
      {"closed, rewarded 0.1 s later", {{0.0, "started"}, {1.0, "closed"}, {1.1, "rewarded"}}, {"success"}, 1.1},
      {"closed, rewarded too late", {{0.0, "started"}, {1.0, "closed"}, {1.5, "rewarded"}}, {"fail"}, 1.2},
      {"failed to show", {{0.0, "failed"}}, {"fail"}, 0.0},
  };
  // One controller plays all the cases in turn, so a case has to leave no show undecided; the
  // IsRewarded check at its end makes sure of that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    adLines.clear();
    ManagerAd::PlayRewardAd(static_cast<int>(RewardVideoPlayType::Prop1));
    EXPECT_FALSE(controller->IsRewarded());
    const double shownAt = Time::GameTime();
    for (const Step& step : c.steps) {
      // Step times count from the show, not from the step before, so the time already run is taken
      // off: for 1.1 after 1.0 about 0.1 s is left. At 0.0 no frame runs and the event comes
      // straight after the show.
      RunSeconds(shownAt + step.at - Time::GameTime());
      const std::string e = step.event;
      // Capturing e by reference works because Fire joins its thread before it returns.
      plugin->Fire([&e](const MediationEvents& ev) {
        if (e == "started") ev.rewardedVideoStarted();
        if (e == "rewarded") ev.rewardedVideoRewarded();
        if (e == "closed") ev.rewardedVideoClosed();
        if (e == "failed") ev.rewardedVideoFailedToShow();
      });
    }
    // Long enough for the grace and for a second, unwanted result to turn up after the latest step
    // at 2.0 s.
    RunSeconds(3.0);
    EXPECT_EQ(Results(), c.results);
    const auto lines = Lines("result", "rewarded");
    ASSERT_EQ(lines.size(), 1u);
    // The tolerance covers whole-frame steps and the frame that hands the event to the main
    // thread.
    EXPECT_NEAR(lines[0]["t"].get<double>() - shownAt, c.resultAfter, 0.07);
    EXPECT_EQ(lines[0]["purpose"], "Prop1");
    EXPECT_TRUE(controller->IsRewarded());
  }
  // Events with no show under way change nothing.
  adLines.clear();
  plugin->Fire([](const MediationEvents& ev) {
    ev.rewardedVideoRewarded();
    ev.rewardedVideoClosed();
    ev.rewardedVideoFailedToShow();
  });
  RunSeconds(1.0);
  EXPECT_EQ(Results(), std::vector<std::string>{});
}

TEST_F(AdControllerTest, ARewardedShowWithNothingToShowFailsInsteadOfWaitingForever) {
  // The plug-in must not be asked to show at all: the failure comes from the controller, within
  // 0.1 s and without an event.
  plugin->rewardedAvailable = false;
  ManagerAd::PlayRewardAd(static_cast<int>(RewardVideoPlayType::Prop2));
  RunSeconds(0.1);
  EXPECT_EQ(Results(), std::vector<std::string>{"fail"});
  EXPECT_TRUE(std::find(plugin->calls.begin(), plugin->calls.end(), "ShowRewardedVideo") == plugin->calls.end());
}

TEST_F(AdControllerTest, FailedInterstitialLoadsBackOffUpTo180SecondsAndAReadyAdvertResetsTheDelay) {
  RunSeconds(5.1);  // the first load
  std::vector<double> loads;
  // Reports a failed load and runs frames until the plug-in gets its next call, keeping the time
  // that took. The 400 s limit lies well above the longest wait, so a reload that never comes
  // fails the test instead of hanging it.
  const auto failAndWaitForTheReload = [&] {
    plugin->Fire([](const MediationEvents& ev) { ev.interstitialLoadFailed(); });
    const std::size_t before = plugin->calls.size();
    const double failedAt = Time::GameTime();
    while (plugin->calls.size() == before && Time::GameTime() - failedAt < 400.0) Frame();
    loads.push_back(Time::GameTime() - failedAt);
  };
  for (int i = 0; i < 3; ++i) failAndWaitForTheReload();
  plugin->Fire([](const MediationEvents& ev) { ev.interstitialReady(); });
  Frame();
  EXPECT_EQ(controller->waitFailTime, 0);
  failAndWaitForTheReload();
  ASSERT_EQ(loads.size(), 4u);
  // 10, 20, 30 s; after the ready advert 10 s again (one frame for the hand-off).
  for (std::size_t i = 0; i < loads.size(); ++i) EXPECT_NEAR(loads[i], i < 3 ? 10.0 * (i + 1) : 10.0, 0.05) << i;
  // The last failure left the wait at 10 s, so twenty more steps of 10 s would make 210 without
  // the limit. They arrive with no frame between them, which leaves no time for a reload.
  for (int i = 0; i < 20; ++i) plugin->Fire([](const MediationEvents& ev) { ev.interstitialLoadFailed(); });
  Frame();
  EXPECT_EQ(controller->waitFailTime, AdController::waitFailTimeMax);  // and no further
}

TEST_F(AdControllerTest, AnInterstitialsCloseCallsTheCallbackOfItsOwnShowOnlyAndLoadsTheNext) {
  int closes = 0;
  ASSERT_TRUE(controller->ShowInterstitial([&closes] { ++closes; }, "Default"));
  // Forgets the show itself, so that the load after the close is the one call left to compare.
  plugin->calls.clear();
  plugin->Fire([](const MediationEvents& ev) { ev.interstitialClosed(); });
  Frame();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(plugin->calls, std::vector<std::string>{"LoadInterstitial"});
  // A show without a callback keeps the old one but does not call it.
  ASSERT_TRUE(controller->ShowInterstitial(nullptr));
  plugin->Fire([](const MediationEvents& ev) { ev.interstitialClosed(); });
  Frame();
  EXPECT_EQ(closes, 1);
  // A show that fails still hands its caller the close, so the game goes on.
  ASSERT_TRUE(controller->ShowInterstitial([&closes] { ++closes; }));
  plugin->Fire([](const MediationEvents& ev) { ev.interstitialFailedToShow(); });
  Frame();
  EXPECT_EQ(closes, 2);
  // Nothing ready: a load starts and no close will follow.
  plugin->interstitialReady = false;
  plugin->calls.clear();
  // The false return tells the caller that its callback will not run for this request. The load is
  // asked for inside the call, as no frame runs before the check.
  EXPECT_FALSE(controller->ShowInterstitial([&closes] { ++closes; }));
  EXPECT_EQ(plugin->calls, std::vector<std::string>{"LoadInterstitial"});
}

TEST_F(AdControllerTest, ShowsAndImpressionsWithRevenueReachAnalytics) {
  std::vector<std::string> heard;
  bool service = true;
  AdAnalytics hooks;
  // The hooks hold references to this test's locals; ResetAds puts an empty set in their place
  // when the fixture is torn down.
  hooks.adEvent = [&heard](const std::string& action, const std::string& type, const std::string& network,
                           const std::string& placement) {
    heard.push_back("ad " + action + " " + type + " " + network + " " + placement);
  };
  hooks.hasService = [&service] { return service; };
  hooks.logEvent = [&heard](const std::string& name, const nlohmann::json& params) {
    // Empty parameters are left out, so a plain event is compared by its name alone.
    heard.push_back(name + (params.empty() ? "" : " " + params.dump()));
  };
  AdAnalytics::Set(hooks);
  ManagerAd::PlayRewardAd(static_cast<int>(RewardVideoPlayType::Prop1));
  ASSERT_TRUE(controller->ShowInterstitial(nullptr));
  const ImpressionData paid{"house", "interstitial", "house-interstitial", 0.0015};
  // With no revenue, this one must reach the trace but not analytics.
  const ImpressionData unpaid{"house", "banner", "house-banner", std::nullopt};
  plugin->Fire([&](const MediationEvents& ev) {
    ev.impressionDataReady(paid);
    ev.impressionDataReady(unpaid);
  });
  Frame();
  // The JSON library keeps object keys sorted, so the expected text is in alphabetical order.
  // ad_unit_name carries the second value of ImpressionData and ad_format the third.
  const std::string params =
      R"({"ad_format":"house-interstitial","ad_platform":"fake","ad_source":"house","ad_unit_name":"interstitial",)"
      R"("currency":"USD","value":0.0015})";
  EXPECT_EQ(heard, (std::vector<std::string>{"ad show rewarded_video fake default", "show_rewarded",
                                             "ad show interstitial fake default", "show_interstitial",
                                             "ad_impression " + params, "ad_revenue " + params}));
  // Without the general service only the game-analytics events go.
  heard.clear();
  service = false;
  plugin->Fire([&](const MediationEvents& ev) { ev.impressionDataReady(paid); });
  Frame();
  EXPECT_TRUE(heard.empty());
  // Two impressions from the first Fire, one of them unpaid, and one sent while the service was
  // off.
  EXPECT_EQ(Lines("impression").size(), 3u);  // the trace has every one
}

TEST_F(AdControllerTest, AClickOnAnAdvertIsWrittenWithItsPurpose) {
  ManagerAd::PlayRewardAd(static_cast<int>(RewardVideoPlayType::B421));
  // The event names just the ad unit, so the purpose has to come from the show. No frame runs
  // before the interstitial opens, and the rewarded click must still be written with B421.
  plugin->Fire([](const MediationEvents& ev) { ev.adClicked("rewardedvideo"); });
  ASSERT_TRUE(controller->ShowInterstitial(nullptr, "Default"));
  plugin->Fire([](const MediationEvents& ev) { ev.adClicked("interstitial"); });
  Frame();
  const auto clicks = Lines("clicked");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0]["format"], "rewarded");
  EXPECT_EQ(clicks[0]["purpose"], "B421");
  EXPECT_EQ(clicks[1]["format"], "interstitial");
  EXPECT_EQ(clicks[1]["purpose"], "Default");
}

TEST_F(AdControllerTest, WithoutAPlugInThereAreNoAdvertsAtAll) {
  // SetUp has already started a controller with a plug-in. Both resets are needed for Instance to
  // make one that has none, and the test then uses that one rather than the fixture's pointer.
  Scene::ResetState();
  AdController::ResetState();
  AdController& none = AdController::Instance();
  Frame();
  EXPECT_FALSE(none.RewardBasedVideoIsLoaded());
  EXPECT_FALSE(none.IsInterstitialLoaded());
  EXPECT_FALSE(ManagerAd::HaveRewardAd());
  EXPECT_FALSE(none.ShowInterstitial([] {}));
  none.ShowBanner();
  EXPECT_TRUE(adLines.empty());
}

}  // namespace
}  // namespace gemglide::test
