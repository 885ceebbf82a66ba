// The desktop's own controls: the pointer kept on the window's edge while a
// button is held, and the settings key, which backs out of what is open.
#include <gtest/gtest.h>

#include "app/DesktopControls.h"
#include "data/Constant.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/dialogs/RateDialog.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/menu/MenuGroup.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/PlayerRecords.h"

namespace gemglide {
namespace {

TEST(DesktopControlsTest, AHeldButtonKeepsThePointerOnTheWindow) {
  struct Step {
    MouseEvent event;
    Vec2 seen;
  };
  const auto down = [](float x, float y) { return MouseEvent{0, true, false, {x, y}}; };
  const auto up = [](float x, float y) { return MouseEvent{0, false, false, {x, y}}; };
  const auto move = [](float x, float y) { return MouseEvent{0, false, true, {x, y}}; };
  const Step steps[] = {
      {move(-30, 50), {-30, 50}},    // no button: the pointer is where it is
      {down(20, 50), {20, 50}},
      {move(-30, 50), {0, 50}},      // held and outside: on the edge
      {move(700, 1200), {539, 959}},
      {move(100, 100), {100, 100}},  // back inside
      {up(-5, 2000), {0, 959}},      // released outside: where the drag stood
      {move(-5, 2000), {-5, 2000}},
  };
  DesktopControls controls;
  for (const Step& step : steps) {
    const Vec2 seen = controls.FollowMouse(step.event, 540, 960);
    EXPECT_EQ(seen.x, step.seen.x) << step.event.position.x;
    EXPECT_EQ(seen.y, step.seen.y) << step.event.position.y;
  }
  EXPECT_FALSE(controls.ButtonHeld());
}

TEST(DesktopControlsTest, TheSettingsKeyBacksOutOfWhatIsOpenBeforeOpeningTheMenu) {
  Constant::ResetToDefaults();
  ManagerLocalData::ResetState();
  Player::ResetState();
  ManagerLocalData::SetTableData("GUIDE", GuideData{4, true});
  Player::InitData();
  Player::SetUserCanMove(true);
  Constant::SceneVersion = "2";
  auto root = Node::Create("GamePlayDialog");
  auto& screen = root->AddComponent<GamePlayDialog>();
  DesktopControls::SetScreen(&screen);
  MenuGroup& menu = *root->AddChild(MenuGroup::MakeMenu()).GetComponent<MenuGroup>();
  screen.menuGroup = &menu.GetNode();
  ManagerDialog::InitData(&root->AddChild("dialogs"));
  ManagerDialog::AddDialog(RateDialog::kName, RateDialog::MakeTemplate());
  ManagerDialog::CreateDialog(RateDialog::kName);
  root->RunUpdate(0.0f);
  const auto frames = [&root](int count) {
    for (int i = 0; i < count; ++i) {
      root->RunUpdate(1.0f / 60);
      Tweens::Advance(1.0f / 60, 1.0f / 60);
    }
  };

  DesktopControls::AnswerKey({Key::Escape});  // the rating prompt goes first
  EXPECT_EQ(ManagerDialog::IsExistDialog(RateDialog::kName), nullptr);
  EXPECT_FALSE(menu.IsOpen());
  DesktopControls::AnswerKey({Key::Escape});
  EXPECT_TRUE(menu.IsOpen());
  frames(20);
  DesktopControls::AnswerKey({Key::Pause});
  EXPECT_FALSE(menu.IsOpen());

  root.reset();
  Tweens::ResetState();
  ManagerDialog::ResetState();
  Constant::ResetToDefaults();
  Player::ResetState();
  ManagerLocalData::ResetState();
}

}  // namespace
}  // namespace gemglide
