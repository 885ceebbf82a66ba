/*
 * Runs the adapter over a house network on the game clock. Calls go in through PlatformBridge,
 * NativeCall, ManagerAd or the adapter itself, and the effect is read back from the network as a
 * visible banner or an open card. Adverts take time to load, so the tests run about a second of
 * frames before they expect one.
 */
#include "ads/AppLovinMediationAdapter.h"

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/RestartAd.h"
#include "data/Constant.h"
#include "gameplay/GamePlayDialog.h"
#include "profile/Statistics.h"
#include "shell/NativeCall.h"

namespace gemglide::test {
namespace {

// The adapter behind the platform bridge and the host app's notices, over
// the house network.
class AdapterTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    PlatformBridge::SetAdapterSource([] { return AppLovinMediationAdapter::Shared(); });
    PlatformBridge::InitAppLovinAdapter();
    StartHouseNetwork();
  }
  // ResetAds does not cover NativeCall, so it is reset here before the rest goes.
  void TearDown() override {
    NativeCall::ResetState();
    AdsFixture::TearDown();
  }
};

TEST_F(AdapterTest, TheSplashNoticeShowsTheBannerAndTheSplitDialogHidesItUntilItCloses) {
  Node& native = Scene::Root().AddChild("NativeCall");
  native.AddComponent<NativeCall>();
  ASSERT_TRUE(NativeCall::Instance()->Receive("OnSplashFinish"));
  // The notice came before any banner existed, so the wish to show it must be remembered through
  // the load delay and the second given to loading.
  RunSeconds(AdController::LoadDelaySeconds + 1.0);  // the banner loads after the start
  EXPECT_TRUE(network->BannerVisible());
  AppLovinMediationAdapter::Instance().DestroyBanner();
  Frame();
  EXPECT_FALSE(network->BannerVisible());
  AppLovinMediationAdapter::Instance().OnGuideComplete();
  Frame();
  EXPECT_TRUE(network->BannerVisible());  // the same banner again
  EXPECT_EQ(Lines("OnSplashFinish").size(), 1u);
  EXPECT_EQ(Lines("DestroyBanner").size(), 1u);
}

TEST_F(AdapterTest, ThePlatformBridgeAnswersFromTheNetworkThroughTheAdapter) {
  EXPECT_TRUE(PlatformBridge::isRewardVideoReady());
  EXPECT_FALSE(PlatformBridge::isInterstitialReady());  // not loaded yet
  EXPECT_FALSE(PlatformBridge::FiveSecInterstitialCount());
  PlatformBridge::loadInterstitialAd();
  RunSeconds(1.0);
  EXPECT_TRUE(PlatformBridge::isInterstitialReady());
  EXPECT_EQ(AppLovinMediationAdapter::Instance().InterstitialAdAvailableCount(), 1);
  AppLovinMediationAdapter::Instance().AssignRewardType("secondChance");
  EXPECT_EQ(AppLovinMediationAdapter::Instance().GetRewardType(), "secondChance");
  PlatformBridge::showRewardVideoAd();
  Frame();
  EXPECT_TRUE(network->OpenCard());
  EXPECT_FALSE(PlatformBridge::isRewardVideoReady());  // one card at a time
}

TEST_F(AdapterTest, NoSwitchOfThePlatformSendsTheAdvertEventsItGuards) {
  std::vector<std::string> sent;
  Statistics::SetSink([&sent](const std::string&, const std::string& name, const nlohmann::json&) { sent.push_back(name); });
  EXPECT_TRUE(ManagerAd::HaveRewardAd());
  EXPECT_FALSE(ManagerAd::Have5sInterstitialAd(true));
  ManagerAd::PlayRestartInterstitialAd();
  // The sink refers to the local list and ResetAds leaves Statistics alone, so it is taken out
  // here.
  Statistics::SetSink(nullptr);
  EXPECT_TRUE(sent.empty());
}

TEST_F(AdapterTest, TheRestartAdvertWaitsForTheFirstNoticeAClickAndThreeSecondsAfterTheLastAdvert) {
  auto screen = Node::Create("GamePlayDialog");
  Scene::Root().AddChild(screen);
  ManagerAd::SetScreen(&screen->AddComponent<GamePlayDialog>());
  RestartAd& restart = screen->AddComponent<RestartAd>();
  Frame();
  // An interstitial has to be ready from the start, or the refusals below would prove nothing.
  network->LoadInterstitial();
  RunSeconds(1.0);
  ManagerAd::OnMainSceneRestart();  // the first notice only counts
  EXPECT_FALSE(restart.IsSceneFirstStart());
  ManagerAd::OnAdClk(1);
  ManagerAd::OnMainSceneRestart();  // the one after a click only clears it
  EXPECT_FALSE(restart.IsAdClicked());
  EXPECT_FALSE(network->OpenCard());
  // Starts the three-second wait. The notice at 2.0 s is refused without starting it again, as the
  // one at 3.1 s opens the card.
  restart.OnAdClosed();
  RunSeconds(2.0);
  ManagerAd::OnMainSceneRestart();  // too soon after the last advert
  EXPECT_FALSE(network->OpenCard());
  RunSeconds(1.1);
  ManagerAd::OnMainSceneRestart();
  ASSERT_TRUE(network->OpenCard());
  EXPECT_EQ(network->OpenCard()->kind, HouseAdNetwork::CardKind::Interstitial);
}

}  // namespace
}  // namespace gemglide::test
