/*
 * Drives the house network on a clock that moves only when a test says so, and compares the exact
 * list of events it reports. Make builds a network from a plan and subscribes to its events, Run
 * moves the clock and ticks, and Take waits for events on their way and empties the list. Events
 * arrive on the network's own thread, so the lists they fill are guarded by a mutex. Time limits
 * are tested from both sides, with one run that stops just short and another that goes just past.
 */
#include "ads/HouseAdNetwork.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <thread>

#include "ads/AdEventBridges.h"

namespace gemglide {
namespace {

// A network on a clock the test moves, with every event it reports written
// down in order, and the thread each came on.
class HouseAdNetworkTest : public ::testing::Test {
 protected:
  // Replaces the network with a fresh one, subscribed before Initialize so that no event is
  // missed. A failed ASSERT in here leaves Make alone, and the calling test runs on.
  void Make(const std::string& planText = "", HouseAdNetwork::Settings settings = {}) {
    std::istringstream in(planText);
    std::string error;
    FaultPlan plan = FaultPlan::Parse(in, "plan", error);
    ASSERT_EQ(error, "");
    // The clock reads the test's own time, so the network sees time pass only as the test changes
    // now.
    network = std::make_unique<HouseAdNetwork>(settings, std::move(plan), [this] { return now; });
    MediationEvents e;
    const auto note = [this](const std::string& name) {
      return [this, name] { Note(name); };
    };
    e.rewardedVideoStarted = note("started");
    e.rewardedVideoRewarded = note("rewarded");
    e.rewardedVideoClosed = note("closed");
    e.rewardedVideoFailedToShow = note("rewarded-failed-to-show");
    e.interstitialReady = note("ready");
    e.interstitialLoadFailed = note("load-failed");
    e.interstitialShown = note("shown");
    e.interstitialClosed = note("interstitial-closed");
    e.interstitialFailedToShow = note("interstitial-failed-to-show");
    e.bannerLoaded = note("banner-loaded");
    e.bannerLoadFailed = note("banner-load-failed");
    e.impressionDataReady = [this](const ImpressionData& d) {
      // std::to_string writes six decimals, so a revenue of 0.0015 is expected as 0.001500.
      Note("impression " + d.adUnit + (d.revenue ? " " + std::to_string(*d.revenue) : " none"));
    };
    e.adClicked = [this](const std::string& unit) { Note("clicked " + unit); };
    network->Subscribe(e);
    HouseAdNetwork::AppOpenEvents a;
    // An empty error means the load worked, and the note then ends in a space, as in "app-open 2
    // loaded ".
    a.loaded = [this](int n, const std::string& error) { Note("app-open " + std::to_string(n) + " loaded " + error); };
    a.opened = [this](int n) { Note("app-open " + std::to_string(n) + " opened"); };
    a.impression = [this](int n, std::optional<double> revenue) {
      Note("app-open " + std::to_string(n) + " impression" + (revenue ? " " + std::to_string(*revenue) : " none"));
    };
    a.closed = [this](int n) { Note("app-open " + std::to_string(n) + " closed"); };
    a.failedToOpen = [this](int n, const std::string& error) { Note("app-open " + std::to_string(n) + " failed " + error); };
    a.clicked = [this](int n) { Note("app-open " + std::to_string(n) + " clicked"); };
    network->SubscribeAppOpen(a);
    std::string why;
    ASSERT_TRUE(network->Initialize("0123abcde", AdUnits(), why)) << why;
  }
  // Called on the network's thread while the test may be reading, hence the lock. The thread ids
  // stay when Take empties the events, so one check at the end covers the whole test.
  void Note(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(name);
    threads.push_back(std::this_thread::get_id());
  }
  // Moves the clock in frame steps, ticking the network.
  void Run(double seconds) {
    const double end = now + seconds;
    // Sixtieths do not add up exactly, and the small margin keeps a rounding error from adding one
    // more frame.
    while (now < end - 1e-9) {
      now += 1.0 / 60.0;
      network->Tick();
    }
    network->WaitForEvents();
  }
  std::vector<std::string> Take() {
    // Waits before taking the lock. The handlers still to run need the same mutex in Note, so
    // waiting with it held would never end.
    network->WaitForEvents();
    std::lock_guard<std::mutex> lock(mutex);
    auto taken = events;
    events.clear();
    return taken;
  }
  using V = std::vector<std::string>;

  double now = 0.0;
  std::unique_ptr<HouseAdNetwork> network;
  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
};

TEST_F(HouseAdNetworkTest, ARewardedCardCountsDownRewardsAndWaitsForTheClose) {
  Make();
  ASSERT_TRUE(network->IsRewardedVideoAvailable());
  network->ShowRewardedVideo();
  EXPECT_EQ(Take(), (V{"started", "impression rewardedvideo none"}));
  EXPECT_FALSE(network->IsRewardedVideoAvailable());  // one card at a time
  ASSERT_TRUE(network->OpenCard());
  EXPECT_TRUE(network->OpenCard()->closeActive);  // from the first frame
  // The count-down is five seconds: at 4.9 s nothing has come, and at 5.1 s the reward has.
  Run(4.9);
  EXPECT_EQ(Take(), V{});
  Run(0.2);
  EXPECT_TRUE(network->OpenCard()->rewardGiven);
  EXPECT_EQ(Take(), V{"rewarded"});
  Run(10.0);  // the card stays until the player closes it
  ASSERT_TRUE(network->PressClose());
  EXPECT_EQ(Take(), V{"closed"});
  EXPECT_FALSE(network->OpenCard());
  EXPECT_TRUE(network->IsRewardedVideoAvailable());
  // Every event came on the network's own thread.
  for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(HouseAdNetworkTest, ClosingARewardedCardEarlyGivesNoReward) {
  Make();
  network->ShowRewardedVideo();
  Run(1.0);
  ASSERT_TRUE(network->PressClose());
  // Runs well past the five seconds, so a count-down that outlived its card would show up as a
  // reward.
  Run(10.0);
  EXPECT_EQ(Take(), (V{"started", "impression rewardedvideo none", "closed"}));
}

TEST_F(HouseAdNetworkTest, AnInterstitialClosesAfterItsDelayAndIsCappedToOneIn180Seconds) {
  Make();
  EXPECT_FALSE(network->IsInterstitialReady());
  network->LoadInterstitial();
  Run(1.0);
  EXPECT_EQ(Take(), V{"ready"});
  ASSERT_TRUE(network->IsInterstitialReady());
  network->ShowInterstitial();
  EXPECT_EQ(Take(), (V{"shown", "impression interstitial none"}));
  EXPECT_FALSE(network->PressClose());  // not active yet
  // The close becomes active two seconds after the show, so it is refused at 1.9 s and works at
  // 2.1 s.
  Run(1.9);
  EXPECT_FALSE(network->PressClose());
  Run(0.2);
  ASSERT_TRUE(network->PressClose());
  EXPECT_EQ(Take(), V{"interstitial-closed"});
  // The next one loads, but is not ready until 180 s after the last show.
  network->LoadInterstitial();
  Run(1.0);
  EXPECT_EQ(Take(), V{"ready"});
  // The show was at 1.0 s on the clock, which now reads about 174.1 s. That is some 173 s after
  // it, and the next ten seconds pass the limit at about 183 s.
  Run(170.0);
  EXPECT_FALSE(network->IsInterstitialReady());
  Run(10.0);
  EXPECT_TRUE(network->IsInterstitialReady());
}

TEST_F(HouseAdNetworkTest, APlanMakesChosenRequestsFail) {
  struct Case {
    const char* plan;
    const char* request;  // what the test asks of the network
    V events;             // everything reported within 10 s, and after the close when the card was closed
  };
  const Case cases[] = {
      {"rewarded fail-to-show", "rewarded", {"rewarded-failed-to-show"}},
      // The card closes by itself halfway through, without a reward.
      {"rewarded close-before-reward", "rewarded", {"started", "impression rewardedvideo none", "closed"}},
      {"rewarded reward-after-close 0.1", "rewarded then close",
       {"started", "impression rewardedvideo none", "closed", "rewarded"}},
      {"interstitial load-fail", "interstitial", {"load-failed"}},
      {"interstitial fail-to-show", "interstitial", {"ready", "interstitial-failed-to-show"}},
      {"impression revenue 0.0015", "rewarded", {"started", "impression rewardedvideo 0.001500", "rewarded"}},
      {"banner load-fail", "banner", {"banner-load-failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    // Every case gets a new network on a clock set back to zero, so neither the interstitial limit
    // nor a used plan line carries over.
    now = 0.0;
    Make(c.plan);
    const std::string request = c.request;
    // A prefix test, so that "rewarded then close" takes this path as well.
    if (request.rfind("rewarded", 0) == 0) {
      network->ShowRewardedVideo();
      // For the late reward these ten seconds bring none, because its 0.1 s is counted from the
      // close. The 0.2 s run after the close is what lets it arrive.
      Run(10.0);
      if (request == "rewarded then close") {
        ASSERT_TRUE(network->PressClose());
        Run(0.2);
      }
    } else if (request == "interstitial") {
      network->LoadInterstitial();
      Run(1.0);
      // After a failed load there is nothing to show, and the expected list ends with the failure.
      if (network->IsInterstitialReady()) network->ShowInterstitial();
      Run(1.0);
    } else {
      network->LoadBanner();
      network->DisplayBanner();
      Run(1.0);
      EXPECT_FALSE(network->BannerVisible());
    }
    EXPECT_EQ(Take(), c.events);
  }
}

TEST_F(HouseAdNetworkTest, TheBannerShowsOnceLoadedAndDisplayedAndHides) {
  Make();
  network->DisplayBanner();  // asked for before it has loaded
  network->LoadBanner();
  Run(1.0);
  EXPECT_TRUE(network->BannerVisible());
  EXPECT_EQ(Take(), (V{"banner-loaded", "impression banner none"}));
  network->HideBanner();
  Run(0.1);
  EXPECT_FALSE(network->BannerVisible());
  network->DisplayBanner();  // the same banner again
  Run(0.1);
  EXPECT_TRUE(network->BannerVisible());
}

TEST_F(HouseAdNetworkTest, APausedAppStopsTheCardsClock) {
  Make();
  network->ShowRewardedVideo();
  Run(2.0);
  network->OnApplicationPause(true);
  // Ticks go on during the pause but the card must not count them: 2.0 s before and 2.0 s after
  // make 4.0 s, and the next 1.1 s reach the five.
  Run(30.0);
  network->OnApplicationPause(false);
  Run(2.0);
  EXPECT_FALSE(network->OpenCard()->rewardGiven);
  Run(1.1);
  EXPECT_TRUE(network->OpenCard()->rewardGiven);

  // A card opened before the resume reaches the network (the app-open
  // advert on the foreground notice) counts only the pause after it opened.
  ASSERT_TRUE(network->PressClose());
  network->OnApplicationPause(true);
  Run(30.0);
  // This card opens 30 s into the pause, at the moment of the resume. Were the whole pause taken
  // off its time, the reward would come 30 s late instead of within 5.1 s.
  network->ShowRewardedVideo();
  network->OnApplicationPause(false);
  Run(5.1);
  EXPECT_TRUE(network->OpenCard()->rewardGiven);
}

TEST_F(HouseAdNetworkTest, AnAppOpenAdvertLoadsShowsOnceAndClosesAtOnce) {
  Make();
  // Not started yet: the load fails.
  EXPECT_EQ(network->LoadAppOpen(), 1);
  Run(1.0);
  EXPECT_EQ(Take(), V{"app-open 1 loaded the app-open network has not been started"});

  network->InitializeAppOpen();
  // The failed load used up number 1, so this advert is 2.
  const int advert = network->LoadAppOpen();
  EXPECT_FALSE(network->CanShowAppOpen(advert));  // still loading
  Run(0.6);
  EXPECT_EQ(Take(), V{"app-open 2 loaded "});
  EXPECT_TRUE(network->CanShowAppOpen(advert));
  EXPECT_FALSE(network->CanShowAppOpen(1));
  // Not over another card.
  network->ShowRewardedVideo();
  EXPECT_FALSE(network->CanShowAppOpen(advert));
  ASSERT_TRUE(network->PressClose());
  // Drops the rewarded card's events, which are not what is compared next.
  Take();

  network->ShowAppOpen(advert);
  EXPECT_EQ(Take(), (V{"app-open 2 opened", "app-open 2 impression none"}));
  ASSERT_TRUE(network->OpenCard());
  EXPECT_EQ(network->OpenCard()->kind, HouseAdNetwork::CardKind::AppOpen);
  EXPECT_TRUE(network->OpenCard()->closeActive);  // never keeps the player from the game
  EXPECT_FALSE(network->IsRewardedVideoAvailable());
  // The card has no time limit of its own and is still open after a minute.
  Run(60.0);
  ASSERT_TRUE(network->PressClose());
  EXPECT_EQ(Take(), V{"app-open 2 closed"});
  // Shown once: another show fails to open.
  EXPECT_FALSE(network->CanShowAppOpen(advert));
  network->ShowAppOpen(advert);
  EXPECT_EQ(Take(), V{"app-open 2 failed the advert is not ready"});
  EXPECT_FALSE(network->OpenCard());

  // A destroyed advert, and one replaced by the next load, cannot show.
  const int destroyed = network->LoadAppOpen();
  Run(0.6);
  network->DestroyAppOpen(destroyed);
  EXPECT_FALSE(network->CanShowAppOpen(destroyed));
  const int replaced = network->LoadAppOpen();
  // A second load straight after the first replaces it, although the first has not finished
  // loading.
  const int latest = network->LoadAppOpen();
  Run(0.6);
  EXPECT_FALSE(network->CanShowAppOpen(replaced));
  EXPECT_TRUE(network->CanShowAppOpen(latest));
}

// A tap on a card's body is its click: reported, and nothing else happens
// (the card stays, its count-down runs on, nothing opens).
TEST_F(HouseAdNetworkTest, ATapOnACardsBodyIsItsClickAndNothingMore) {
  Make();
  EXPECT_FALSE(network->PressCard());  // no card
  network->ShowRewardedVideo();
  Take();
  Run(1.0);
  ASSERT_TRUE(network->PressCard());
  EXPECT_EQ(Take(), V{"clicked rewardedvideo"});
  ASSERT_TRUE(network->OpenCard());
  // With the second before the tap this makes 5.1 s, so the reward arrives on time only if the tap
  // did not stop or restart the count-down.
  Run(4.1);
  EXPECT_EQ(Take(), V{"rewarded"});
  ASSERT_TRUE(network->PressClose());
  Take();
  network->InitializeAppOpen();
  const int advert = network->LoadAppOpen();
  Run(0.6);
  network->ShowAppOpen(advert);
  Take();
  ASSERT_TRUE(network->PressCard());
  EXPECT_EQ(Take(), V{"app-open " + std::to_string(advert) + " clicked"});
  EXPECT_TRUE(network->OpenCard());
}

TEST_F(HouseAdNetworkTest, APlanMakesAppOpenAdvertsFailOrEarn) {
  struct Case {
    const char* plan;
    V events;  // of a load, then a show when it loaded
  };
  const Case cases[] = {
      {"app-open load-fail", {"app-open 1 loaded no advert to fill the request"}},
      {"app-open fail-to-show", {"app-open 1 loaded ", "app-open 1 failed the advert could not be shown"}},
      {"impression revenue 0.0015", {"app-open 1 loaded ", "app-open 1 opened", "app-open 1 impression 0.001500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    now = 0.0;
    Make(c.plan);
    network->InitializeAppOpen();
    const int advert = network->LoadAppOpen();
    Run(1.0);
    // An advert planned to fail on showing still loads and counts as ready; the failure appears
    // once it is shown, and that uses it up.
    if (network->CanShowAppOpen(advert)) network->ShowAppOpen(advert);
    EXPECT_EQ(Take(), c.events);
    EXPECT_FALSE(network->CanShowAppOpen(advert));  // used up or never there
  }
}

TEST_F(HouseAdNetworkTest, TheApplicationKeyAndTheUnitsAreChecked) {
  HouseAdNetwork n({}, {}, [] { return 0.0; });
  std::string why;
  // This key has the right nine characters and is refused for its capital letters alone.
  EXPECT_FALSE(n.Initialize("0123ABCDE", AdUnits(), why));
  EXPECT_EQ(why, "the application key must be 9 lowercase hexadecimal characters");
  EXPECT_FALSE(n.Initialize("0123abcde", {"rewardedvideo", "banner"}, why));
  EXPECT_EQ(why, "the ad unit \"interstitial\" is missing");
  // Not started: nothing is available.
  EXPECT_FALSE(n.IsRewardedVideoAvailable());
}

// The network's own reports of each advert reach the ad-event bridges.
TEST_F(HouseAdNetworkTest, TheAdEventBridgesHearOfShownRewardedAndClosedAdverts) {
  // Writes down the reports under its own lock, since they come from the network's thread. The
  // JSON text is kept for the rewarded show alone, where its exact form is compared.
  struct Recorder : AdEventBridge {
    std::mutex m;
    std::vector<std::string> heard;
    void Add(const std::string& what) {
      std::lock_guard<std::mutex> lock(m);
      heard.push_back(what);
    }
    void EmitZbRewardedVideoShownEvent(const std::string& json) override { Add("rv shown " + json); }
    void EmitZbRewardedVideoClickedEvent(const std::string&) override { Add("rv clicked"); }
    void EmitZbRewardedVideoReceivedRewardEvent(const std::string&) override { Add("rv reward"); }
    void EmitZbRewardedVideoReturnEvent(const std::string&) override { Add("rv return"); }
    void EmitZbInterstitialShownEvent(const std::string&) override { Add("int shown"); }
    void EmitZbInterstitialClickedEvent(const std::string&) override { Add("int clicked"); }
    void EmitZbInterstitialReturnEvent(const std::string&) override { Add("int return"); }
    void EmitZbBannerShownEvent(const std::string&) override { Add("banner shown"); }
    void EmitZbBannerClickedEvent(const std::string&) override { Add("banner clicked"); }
  };
  auto recorder = std::make_shared<Recorder>();
  // The bridges are shared by the whole process, so this one is added before the network starts
  // and removed by ResetState at the end, or later tests would report to it too.
  AdEventBridges::Add(recorder);
  Make();
  network->ShowRewardedVideo();
  Run(5.1);
  network->PressCard();
  network->PressClose();
  network->LoadInterstitial();
  Run(0.6);
  network->ShowInterstitial();
  network->PressCard();
  // Once all events are through, the list can be read without the lock. The interstitial is left
  // open, so no "int return" is expected.
  network->WaitForEvents();
  AdEventBridges::ResetState();
  EXPECT_EQ(recorder->heard, (V{"rv shown {\"ad_unit\":\"rewardedvideo\",\"network\":\"house\",\"placement\":\"default\"}",
                                "rv reward", "rv clicked", "rv return", "int shown", "int clicked"}));
}

}  // namespace
}  // namespace gemglide
