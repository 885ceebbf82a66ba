// The play screen and its achievement banners: the installed screen shares
// its tips component, and a tip the turn raises reaches it.
#include "gameplay/PlayScreen.h"
#include "gameplay/PlayScreenFixture.h"
#include "presentation/AchievementTips.h"

namespace gemglide {
namespace {

class AchievementTipsScreenTest : public test::PlayScreenTest {};

TEST_F(AchievementTipsScreenTest, TheInstalledScreenSharesItsTipsUntilItGoes) {
  auto root = Node::Create("GamePlayDialog");
  InstallPlayScreen(*root);
  Node* node = root->Find("achievementTips");
  ASSERT_NE(node, nullptr);
  auto* tips = node->GetComponent<AchievementTips>();
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(Constant::AchievementScript, tips);
  EXPECT_NE(tips->tipBoard, nullptr);  // the banner of the looks that load none
  EXPECT_EQ(Constant::GamePlayScript, root->GetComponent<GamePlayDialog>());
  root->Destroy();
  // No shared reference outlives the screen.
  EXPECT_EQ(Constant::AchievementScript, nullptr);
  EXPECT_EQ(Constant::GamePlayScript, nullptr);
  EXPECT_EQ(Constant::EffCtrlScript, nullptr);
}

TEST_F(AchievementTipsScreenTest, ATwoRowComboShowsItsBanner) {
  Constant::SceneVersion = "2";
  Constant::AchievementSwitch = true;
  auto& tips = screenNode->AddChild("achievementTips").AddComponent<AchievementTips>();
  Constant::AchievementScript = &tips;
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
