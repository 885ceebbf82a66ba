// The ad-event bridges, driven directly as the advert layer drives them:
// what each event hands on to the platform's ad-data report, and the
// banner click data they keep.
#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "analytics/ZbDataManagers.h"
#include "analytics/H5TrackManager.h"
#include "data/Constant.h"
#include "engine/Node.h"

namespace gemglide {
namespace {

// Replaces the advert layer's host with lambdas that record, so a test emits an event and then
// reads what came out: reports pile up in submitted, while bannerClicked holds just the latest
// click. The host is static state shared by the tests, so it is installed before each one and
// reset after it.
class AdEventBridgesTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Constant::ResetToDefaults();
    AdEventHost host;
    host.rewardType = [] { return "reward-type"; };
    host.interstitialType = [] { return "inter-type"; };
    // Any key but the banner one gets false, whatever default is passed. The switch is read at
    // call time, so a test can flip it after the host is set.
    host.configBoolean = [this](const std::string& key, bool) { return key == "Application.Banner.GEB" && bannerSwitch; };
    host.submitAdData = [this](const std::string& json, const std::string& chance) {
      submitted.push_back(json + " " + chance);
    };
    host.keepBannerClicked = [this](const std::string& json) { bannerClicked = json; };
    ZbMoPubDataManager::SetHost(host);
  }
  void TearDown() override {
    // The installed lambdas capture this fixture, which does not outlive its test.
    ZbMoPubDataManager::ResetState();
    Constant::ResetToDefaults();
    EngineFixture::TearDown();
  }
  bool bannerSwitch = false;
  std::string bannerClicked;
  std::vector<std::string> submitted;
};

TEST_F(AdEventBridgesTest, EachEventIsReportedWithItsAdsChance) {
  auto node = Node::Create("anything");
  Scene::Root().AddChild(node);
  auto& bridge = node->AddComponent<ZbMoPubDataManager>();
  // Attaching the component has replaced the node's name, "anything", with its own.
  EXPECT_EQ(node->Name(), "ZbMoPubDataManager");
  EXPECT_EQ(ZbMoPubDataManager::Instance(), &bridge);

  using Emit = void (ZbMoPubDataManager::*)(const std::string&);
  // Rewarded and interstitial chances come from the host's callbacks; the banner's is the fixed
  // word "bottom".
  const std::vector<std::pair<Emit, std::string>> cases = {
      {&ZbMoPubDataManager::EmitZbRewardedVideoShownEvent, "reward-type"},
      {&ZbMoPubDataManager::EmitZbRewardedVideoClickedEvent, "reward-type"},
      {&ZbMoPubDataManager::EmitZbRewardedVideoReceivedRewardEvent, "reward-type"},
      {&ZbMoPubDataManager::EmitZbRewardedVideoReturnEvent, "reward-type"},
      {&ZbMoPubDataManager::EmitZbInterstitialShownEvent, "inter-type"},
      {&ZbMoPubDataManager::EmitZbInterstitialClickedEvent, "inter-type"},
      {&ZbMoPubDataManager::EmitZbInterstitialReturnEvent, "inter-type"},
      {&ZbMoPubDataManager::EmitZbBannerClickedEvent, "bottom"},
  };
  for (const auto& [emit, chance] : cases) {
    // Emptied each round, so the comparison also proves that one event makes exactly one report.
    submitted.clear();
    (bridge.*emit)("{\"ad\":1}");
    EXPECT_EQ(submitted, std::vector<std::string>{"{\"ad\":1} " + chance}) << chance;
  }
  EXPECT_EQ(bannerClicked, "{\"ad\":1}");

  // The banner-shown event only while its switch is on.
  submitted.clear();
  bridge.EmitZbBannerShownEvent("{\"shown\":1}");
  EXPECT_TRUE(submitted.empty());
  bannerSwitch = true;
  bridge.EmitZbBannerShownEvent("{\"shown\":2}");
  // Only the second payload is there: the one emitted while the switch was off was dropped, not
  // held back for later.
  EXPECT_EQ(submitted, std::vector<std::string>{"{\"shown\":2} bottom"});
}

// No node or component is needed here, and the click still reaches the host installed through
// ZbMoPubDataManager.
TEST_F(AdEventBridgesTest, TheStaticBridgeOnlyKeepsTheBannerClick) {
  ZbAppLovinDataManager::EmitZbRewardedVideoShownEvent("{}");
  ZbAppLovinDataManager::EmitZbInterstitialShownEvent("{}");
  ZbAppLovinDataManager::EmitZbBannerClickedEvent("{\"click\":2}");
  EXPECT_TRUE(submitted.empty());
  EXPECT_EQ(bannerClicked, "{\"click\":2}");
  EXPECT_EQ(&H5TrackManager::Instance(), &H5TrackManager::Instance());
  EXPECT_FALSE(H5TrackManager::Instance().IsGranted());
}

}  // namespace
}  // namespace gemglide
