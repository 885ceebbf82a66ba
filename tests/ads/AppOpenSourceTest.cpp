// The house network's app-open advert as the consent flow meets it: loaded
// once consent allows adverts, shown on the foreground notice, every event
// handed to the main thread and written as an "ad" line, a paid event for
// an impression that earned something, and a new advert after each close.
#include "ads/HouseAppOpenSource.h"

#include <gtest/gtest.h>

#include <sstream>

#include "../support/GuideState.h"
#include "AdsFixture.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "shell/ConsentInformation.h"
#include "shell/GoogleCMP.h"

namespace gemglide::test {
namespace {

class AppOpenSourceTest : public AdsFixture {
 protected:
  void TearDown() override {
    GoogleCMP::ResetState();
    ConsentInformation::ResetState();
    ConsentForm::ResetState();
    ManagerDialog::ResetState();
    AdsFixture::TearDown();
  }
  // The network (with a plan), its app-open source for the consent flow,
  // and the flow started with this run's consent answer.
  GoogleCMP& Start(ConsentPreset consent, const std::string& planText = "") {
    std::istringstream in(planText);
    std::string error;
    FaultPlan plan = FaultPlan::Parse(in, "plan", error);
    EXPECT_EQ(error, "");
    network = std::make_shared<HouseAdNetwork>(HouseAdNetwork::Settings{}, std::move(plan), [] { return Time::GameTime(); });
    GoogleCMP::SetAdSource(std::make_shared<HouseAppOpenSource>(network));
    GoogleCMP::SetAnalytics({[this](const std::string& name, const nlohmann::json& p) { service.push_back({name, p}); },
                             [](const std::string&) {}});
    ManagerDialog::InitData(&Scene::Root().AddChild("CanvasDialogGroup"));
    SetGuideState(0, true);
    Player::SetUserCanMove(true);
    ConsentInformation::SetPreset(consent);
    auto& cmp = Scene::Root().AddChild("GoogleCMP").AddComponent<GoogleCMP>();
    Frame();  // it starts
    return cmp;
  }
  std::vector<std::string> Ops() const {
    std::vector<std::string> ops;
    for (const auto& line : adLines) {
      if (line.value("format", "") == "app-open") ops.push_back(line["op"].get<std::string>());
    }
    return ops;
  }
  std::vector<std::string> ServiceNames() const {
    std::vector<std::string> names;
    for (const auto& [name, p] : service) names.push_back(name);
    return names;
  }
  using V = std::vector<std::string>;
  std::vector<std::pair<std::string, nlohmann::json>> service;
};

TEST_F(AppOpenSourceTest, WithConsentTheAdvertLoadsShowsOnForegroundAndIsReplacedAfterItsClose) {
  GoogleCMP& cmp = Start(ConsentPreset::Allow, "impression revenue 0.0015\n");
  EXPECT_EQ(Ops(), V{"load"});
  EXPECT_EQ(adLines[0]["ad_unit"], "house/app-open");
  EXPECT_FALSE(cmp.IsAdAvailable());
  RunSeconds(1.0);
  EXPECT_EQ(Ops(), (V{"load", "ready"}));
  ASSERT_TRUE(cmp.IsAdAvailable());

  Scene::NotifyApplicationPause(true);
  Scene::NotifyApplicationPause(false);
  ASSERT_TRUE(network->OpenCard());
  EXPECT_EQ(network->OpenCard()->kind, HouseAdNetwork::CardKind::AppOpen);
  EXPECT_FALSE(cmp.IsAdAvailable());  // shown: it does not show twice
  Frame();
  Frame();
  EXPECT_EQ(Ops(), (V{"load", "ready", "show", "shown", "impression", "paid"}));
  // The impression earned 1500 micro-units: reported as 0.0015 USD.
  const auto paid = Lines("paid", "app-open");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["value_micros"], 1500);
  EXPECT_EQ(ServiceNames(), (V{"ShowAppOpenAd", "appopenad_opened", "appopenad_impression", "ad_impression",
                               "ad_revenue", "appopenad_paid"}));
  EXPECT_DOUBLE_EQ(service[3].second["value"].get<double>(), 0.0015);
  EXPECT_EQ(service[3].second["currency"], "USD");
  // A tap on the card's body is its click, told to the consent flow.
  ASSERT_TRUE(network->PressCard());
  Frame();
  Frame();
  EXPECT_EQ(Ops().back(), "clicked");
  EXPECT_EQ(ServiceNames().back(), "appopenad_clicked");

  // Closed: a new advert loads at once and shows on the next foreground.
  ASSERT_TRUE(network->PressClose());
  Frame();
  Frame();
  EXPECT_EQ(Ops().back(), "load");
  EXPECT_EQ(Lines("load", "app-open").back()["advert"], 2);
  RunSeconds(1.0);
  ASSERT_TRUE(cmp.IsAdAvailable());
  Scene::NotifyApplicationPause(true);
  Scene::NotifyApplicationPause(false);
  EXPECT_TRUE(network->OpenCard());
}

TEST_F(AppOpenSourceTest, WithoutConsentNothingLoadsForTheWholeRun) {
  Start(ConsentPreset::Deny);
  RunSeconds(1.0);
  for (int i = 0; i < 3; ++i) {
    Scene::NotifyApplicationPause(true);
    Scene::NotifyApplicationPause(false);
    RunSeconds(1.0);
  }
  EXPECT_EQ(Ops(), V{});
  EXPECT_FALSE(network->OpenCard());
}

TEST_F(AppOpenSourceTest, AFailedLoadOrShowIsWrittenAndTheFlowGoesOn) {
  GoogleCMP& cmp = Start(ConsentPreset::Allow, "app-open load-fail\napp-open fail-to-show\n");
  RunSeconds(1.0);
  EXPECT_EQ(Ops(), (V{"load", "load-fail"}));
  EXPECT_FALSE(cmp.IsAdAvailable());
  Scene::NotifyApplicationPause(false);
  EXPECT_FALSE(network->OpenCard());

  cmp.LoadAppOpenAd();  // as the next start of the app would
  RunSeconds(1.0);
  ASSERT_TRUE(cmp.IsAdAvailable());
  cmp.OnAppStateChanged(AppState::Foreground);
  Frame();
  Frame();
  // The failure to open reloads, and the next advert is good.
  EXPECT_EQ(Ops(), (V{"load", "load-fail", "load", "ready", "show", "show-fail", "load"}));
  EXPECT_EQ(Lines("show-fail", "app-open")[0]["error"], "the advert could not be shown");
  RunSeconds(1.0);
  EXPECT_TRUE(cmp.IsAdAvailable());
}

}  // namespace
}  // namespace gemglide::test
