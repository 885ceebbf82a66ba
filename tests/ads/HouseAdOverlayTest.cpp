#include "ads/HouseAdOverlay.h"

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "data/Constant.h"
#include "engine/FrameRequests.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/ProceduralArt.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/TouchTarget.h"

namespace gemglide::test {
namespace {

// The cards and the banner on the headless engine, over a stand-in of the
// game scene.
class HouseAdOverlayTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    tickNetwork = false;  // the overlay ticks it
    ProceduralArt::RegisterAll();
    Scene::Root().AddChild("GamePlayDialog");  // something under the cards
    network = std::make_shared<HouseAdNetwork>(HouseAdNetwork::Settings{}, FaultPlan{}, [] { return Time::GameTime(); });
    std::string why;
    ASSERT_TRUE(network->Initialize("0123abcde", AdUnits(), why));
    auto node = Node::Create(HouseAdOverlay::kNodeName);
    overlay = &node->AddComponent<HouseAdOverlay>(network);
    Scene::Persistent().AddChild(node);
    Scene::Persistent().AddChild("LaterPersistentObject");
    Frame();
  }
  bool IsUnderCard(Node* node) const {
    for (; node; node = node->Parent()) {
      if (node == overlay->Card()) return true;
    }
    return false;
  }
  // Taps the close button as the input model does.
  bool TapClose() { return overlay->Card()->FindDeep("btnClose")->GetComponent<DialogButton>()->Press(); }

  HouseAdOverlay* overlay = nullptr;
};

TEST_F(HouseAdOverlayTest, ARewardedCardCountsDownOverEverythingAndItsCloseWorksAtOnce) {
  Player::SetBestScore(4321);
  std::vector<std::string> titles;
  for (int card = 1; card <= 3; ++card) {
    SCOPED_TRACE(card);
    network->ShowRewardedVideo();
    Frame();
    ASSERT_TRUE(overlay->Card()->ActiveInHierarchy());
    EXPECT_TRUE(overlay->Showing());
    EXPECT_FALSE(overlay->Rewardable());
    titles.push_back(overlay->Title());
    // Drawn last of all, and it takes every touch: nothing under it is hit.
    EXPECT_EQ(&overlay->GetNode(), Scene::Persistent().Children().back().get());
    for (const Vec2 at : {Vec2{0.0f, -300.0f}, Vec2{0.0f, -900.0f}, Vec2{-530.0f, 0.0f}}) {
      const auto hits = Scene::HitTestCanvas(at);
      ASSERT_FALSE(hits.empty()) << at.x << "," << at.y;
      EXPECT_TRUE(IsUnderCard(hits.front())) << at.x << "," << at.y;
    }
    EXPECT_EQ(overlay->Status(), "Reward in 5 s");
    EXPECT_TRUE(overlay->Card()->FindDeep("btnClose")->ActiveInHierarchy());
    RunSeconds(2.5);
    EXPECT_NEAR(overlay->Progress(), 0.5f, 0.02f);
    EXPECT_EQ(overlay->Status(), "Reward in 3 s");
    if (card == 1) {
      ASSERT_TRUE(TapClose());  // early: no reward
    } else {
      RunSeconds(2.6);
      EXPECT_TRUE(overlay->Rewardable());
      EXPECT_EQ(overlay->Status(), "Reward earned! Close to continue");
      EXPECT_FLOAT_EQ(overlay->Progress(), 1.0f);
      ASSERT_TRUE(overlay->PressClose());
    }
    Frame();
    EXPECT_FALSE(overlay->Card()->ActiveInHierarchy());
    EXPECT_FALSE(overlay->Showing());
  }
  // Each card has content of its own; the third shows the best score.
  EXPECT_NE(titles[0], titles[1]);
  EXPECT_EQ(titles[2], "Your best: 4321");
}

TEST_F(HouseAdOverlayTest, AnInterstitialsCloseButtonCountsDownAndThenCloses) {
  network->LoadInterstitial();
  RunSeconds(1.0);
  network->ShowInterstitial();
  Frame();
  ASSERT_TRUE(overlay->Showing());
  EXPECT_FALSE(overlay->Card()->FindDeep("progress")->ActiveSelf());
  EXPECT_EQ(overlay->Status(), "You can close this in 2 s");
  EXPECT_FALSE(TapClose());
  EXPECT_FALSE(overlay->Rewardable());
  // Its count-down runs on the clock: a resting window loop keeps ticking.
  FrameRequests::BeginFrame();
  Frame();
  EXPECT_TRUE(FrameRequests::NextRequested());
  RunSeconds(2.0);
  EXPECT_EQ(overlay->Status(), "Close to continue");
  EXPECT_TRUE(overlay->Rewardable());
  FrameRequests::BeginFrame();
  Frame();
  EXPECT_TRUE(FrameRequests::NextRequested()) << "an open card keeps the window drawing";
  EXPECT_TRUE(TapClose());
  Frame();
  EXPECT_FALSE(overlay->Showing());
  RunSeconds(1.0);  // the next interstitial loads
  FrameRequests::BeginFrame();
  Frame();
  EXPECT_FALSE(FrameRequests::NextRequested());
}

TEST_F(HouseAdOverlayTest, TheAppOpenCardWelcomesThePlayerBackAndClosesAtOnce) {
  // A rewarded card first: the app-open card has content of its own.
  network->ShowRewardedVideo();
  Frame();
  const std::string rewardedTitle = overlay->Title();
  ASSERT_TRUE(TapClose());
  Player::SetBestScore(987);
  network->InitializeAppOpen();
  const int advert = network->LoadAppOpen();
  RunSeconds(1.0);
  network->ShowAppOpen(advert);
  Frame();
  ASSERT_TRUE(overlay->Showing());
  EXPECT_EQ(overlay->Title(), "Welcome back!");
  EXPECT_NE(overlay->Title(), rewardedTitle);
  EXPECT_NE(overlay->Card()->FindDeep("body1")->GetComponent<Label>()->Text().find("987"), std::string::npos);
  EXPECT_FALSE(overlay->Card()->FindDeep("progress")->ActiveSelf());
  EXPECT_EQ(overlay->Status(), "Close to return to your game");
  EXPECT_TRUE(overlay->Rewardable());  // a script may close it now
  EXPECT_EQ(&overlay->GetNode(), Scene::Persistent().Children().back().get());
  EXPECT_TRUE(TapClose());
  Frame();
  EXPECT_FALSE(overlay->Showing());
  // The next rewarded card has its numbered content again.
  network->ShowRewardedVideo();
  Frame();
  EXPECT_NE(overlay->Title(), "Welcome back!");
}

TEST_F(HouseAdOverlayTest, ATapOnTheCardsBodyIsItsClickAndOnTheBackdropNothing) {
  std::vector<std::string> clicks;
  MediationEvents events;
  events.adClicked = [&clicks](const std::string& unit) { clicks.push_back(unit); };
  network->Subscribe(events);
  network->ShowRewardedVideo();
  Frame();
  // Where a tap lands, with the button the input model would press.
  const auto tap = [](Vec2 at) {
    for (Node* hit : Scene::HitTestCanvas(at)) {
      for (Node* n = hit; n; n = n->Parent()) {
        if (auto* button = n->GetComponent<DialogButton>()) return button->Press();
        if (n->GetComponent<TouchTarget>()) return false;  // the nearest target takes the tap
      }
    }
    return false;
  };
  EXPECT_TRUE(tap({0.0f, 100.0f}));     // the card's body
  EXPECT_FALSE(tap({0.0f, -900.0f}));   // the backdrop round it
  network->WaitForEvents();
  EXPECT_EQ(clicks, std::vector<std::string>{"rewardedvideo"});
  EXPECT_TRUE(overlay->Showing());  // nothing else happened
}

TEST_F(HouseAdOverlayTest, TheBannerSitsInTheFreeAreaUnderTheReadyRowAndTakesNoTouch) {
  network->LoadBanner();
  network->DisplayBanner();
  RunSeconds(1.0);
  Node* banner = overlay->Banner();
  ASSERT_TRUE(banner->ActiveInHierarchy());
  const float top = banner->WorldPosition().y + banner->RectMax().y;
  const float bottom = banner->WorldPosition().y + banner->RectMin().y;
  const float readyRowBottom = Constant::BlockGroupEdgeBottom - 1.5f * Constant::BlockHeight;
  EXPECT_LT(top, readyRowBottom);
  EXPECT_GT(bottom, -Viewport::CanvasHeight / 2);
  EXPECT_TRUE(Scene::HitTestCanvas(banner->WorldPosition()).empty());
  network->HideBanner();
  Frame();
  EXPECT_FALSE(banner->ActiveInHierarchy());
}

}  // namespace
}  // namespace gemglide::test
