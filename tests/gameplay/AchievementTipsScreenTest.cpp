// The play screen and its achievement banners: the installed screen is wired
// to its tips component, and a tip the turn raises reaches it.
#include "gameplay/PlayScreen.h"
#include "gameplay/PlayScreenFixture.h"
#include "presentation/AchievementTips.h"

namespace gemglide {
namespace {

class AchievementTipsScreenTest : public test::PlayScreenTest {};

TEST_F(AchievementTipsScreenTest, TheInstalledScreenIsWiredToItsTipsAndEffects) {
  auto root = Node::Create("GamePlayDialog");
  GamePlayDialog& installed = InstallPlayScreen(*root);
  Node* node = root->Find("achievementTips");
  ASSERT_NE(node, nullptr);
  auto* tips = node->GetComponent<AchievementTips>();
  ASSERT_NE(tips, nullptr);
  EXPECT_NE(tips->tipBoard, nullptr);  // the banner of the looks that load none
  EXPECT_EQ(installed.Effects(), root->GetComponent<EffectController>());
  // A tip the screen raises lands in the installed component's queue.
  Constant::AchievementSwitch = true;
  tips->Start();
  installed.AddClearType("C", 5);
  EXPECT_TRUE(tips->IsShowingTip());
  // Once the banners' node has gone the screen drops tips instead.
  node->Destroy();
  installed.AddClearType("C", 5);
}

TEST_F(AchievementTipsScreenTest, ATwoRowComboShowsItsBanner) {
  Constant::SceneVersion = "2";
  Constant::AchievementSwitch = true;
  auto& tips = screenNode->AddChild("achievementTips").AddComponent<AchievementTips>();
  screen->SetAchievementTips(&tips);
  Frames(1);  // the tips start and ask for their banner
  Assets::Pump();
  ASSERT_TRUE(tips.HasTemplate());

  Tables(1, 0);
  QueueQuietRows(2);
  Board({"aabbccdd", "abcdabcd", "aaaabbbb"});
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  Frames(26);  // up to the scoring stage
  ASSERT_EQ(screen->ClearCombo(), 2);
  Node* banner = tips.ShowingBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->Find("title")->GetComponent<Label>()->Text(), "COMBO TIMES");
  EXPECT_EQ(banner->Find("num")->GetComponent<Label>()->Text(), "2");
}

}  // namespace
}  // namespace gemglide
