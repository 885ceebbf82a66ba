// The split offers' looks: the badge on the offered block and its button,
// and the dimmer, highlight and shake of a split reward.
#include "EffectsFixture.h"

#include "engine/Image.h"
#include "engine/Viewport.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/effects/SplitOfferEffects.h"

namespace gemglide::testing {
namespace {

class SplitOfferEffectsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    MakeController();
    Frames(1);  // the controller starts
  }
  Node* BadgeOn(BlockItem& item) const { return item.GetNode().Find(B421Eff::kNodeName); }
};

TEST_F(SplitOfferEffectsTest, TheBadgeSitsOnTheOfferedBlockNudgesAndGoesAgain) {
  BlockItem& offered = AddBlock(4, 2, 40);
  BlockItem& other = AddBlock(4, 3, 32);
  controller->AddB421Eff(&offered);
  EXPECT_TRUE(controller->IsB421EffShowing());
  Node* badge = BadgeOn(offered);
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->ActiveInHierarchy());
  const Vec2 centre{2.0f * Constant::BlockWidth, 0.5f * Constant::BlockHeight};
  EXPECT_EQ(badge->position, centre);
  // Its picture follows the block's colour.
  const auto sprite = badge->FindDeep("btnAd")->GetComponent<Image>()->sprite;
  // A second block while it shows: it stays where it is.
  controller->AddB421Eff(&other);
  EXPECT_EQ(BadgeOn(other), nullptr);
  EXPECT_EQ(BadgeOn(offered), badge);
  // Right by 10 after 0.05 s + 0.2 s, back 0.25 s later; three times, a rest
  // of 1.5 s, and again (it holds still for 0.05 s at either end).
  Frames(16);  // 0.27 s
  EXPECT_NEAR(badge->position.x, centre.x + 10.0f, 0.01f);
  Frames(15);  // 0.52 s
  EXPECT_NEAR(badge->position.x, centre.x, 0.01f);
  Frames(165);  // 3.27 s: the second round
  EXPECT_NEAR(badge->position.x, centre.x + 10.0f, 0.01f);

  controller->RemoveB421Eff();
  EXPECT_FALSE(controller->IsB421EffShowing());
  EXPECT_EQ(BadgeOn(offered), nullptr);
  const float stopped = badge->position.x;
  Seconds(0.3f);
  EXPECT_EQ(badge->position.x, stopped);
  // On another block, in that block's colour.
  controller->AddB421Eff(&other);
  EXPECT_EQ(BadgeOn(other), badge);
  EXPECT_NE(badge->FindDeep("btnAd")->GetComponent<Image>()->sprite, sprite);
}

TEST_F(SplitOfferEffectsTest, TheBadgesButtonIsTakenOnlyWhileTheBoardTakesMoves) {
  BlockItem& offered = AddBlock(4, 1, 40);
  controller->AddB421Eff(&offered);
  int accepted = 0;
  B421Eff::SetAcceptHandler([&accepted] { ++accepted; });
  auto* button = BadgeOn(offered)->FindDeep("btnAd")->GetComponent<DialogButton>();
  Player::SetUserCanMove(false);
  EXPECT_FALSE(button->Press());
  Player::SetUserCanMove(true);
  Player::SetBlockMoving(true);
  EXPECT_FALSE(button->Press());
  Player::SetBlockMoving(false);
  EXPECT_EQ(accepted, 0);
  EXPECT_TRUE(button->Press());  // a tap, as the input model hands it on
  EXPECT_EQ(accepted, 1);
}

TEST_F(SplitOfferEffectsTest, TheRewardDimsTheScreenUnderTheLiftedBlockHighlightsItAndShakesTheLayer) {
  BlockItem& item = AddBlock(4, 4, 40);
  controller->AddBlackMaskEff();
  Node* dimmer = Layer().Find("BlackMaskEff");
  ASSERT_NE(dimmer, nullptr);
  EXPECT_EQ(dimmer->SiblingIndex(), 0);
  EXPECT_EQ(dimmer->size, (Vec2{Viewport::CanvasWidth, Viewport::CanvasHeight}));
  auto* dim = dimmer->GetComponent<CanvasGroup>();
  EXPECT_EQ(dim->alpha, 0.0f);
  Layer().AddChild(item.GetNode().shared_from_this());  // lifted over it
  controller->AddHighLightEff(&item);
  Node* highlight = item.GetNode().Find("HighLightEff");
  ASSERT_NE(highlight, nullptr);
  Seconds(0.1f);
  EXPECT_NEAR(dim->alpha, 1.0f, 0.01f);
  Seconds(0.1f);
  EXPECT_NEAR(highlight->GetComponent<Image>()->color.a, 0.5f, 0.01f);

  // -1 degree in a frame, +1 two frames later, -1 two more, level at the sixth.
  controller->ShowShakeEff();
  const float expected[] = {-1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
  for (float degrees : expected) {
    Frames(1);
    EXPECT_NEAR(Layer().rotation, degrees, 0.01f);
  }

  controller->RemoveHighLightEff(&item);
  EXPECT_EQ(item.GetNode().Find("HighLightEff"), nullptr);
  controller->RemoveBlackMaskEff();
  EXPECT_FALSE(dimmer->ActiveSelf());
  // Removing what is not there does nothing.
  controller->RemoveHighLightEff(&item);
  controller->RemoveBlackMaskEff();
}

}  // namespace
}  // namespace gemglide::testing
