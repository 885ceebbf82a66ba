// The upgrade prompt: the text comparisons of versions and dates that
// stored configuration relies on, which window ShowPopup picks, and the
// windows' buttons.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "data/Tools.h"
#include "engine/Node.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "shell/Upgrade.h"

namespace gemglide {
namespace {

// Noon UTC of a date, so that the local date is that date in any zone
// within twelve hours of UTC.
std::int64_t Noon(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

class UpgradeTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    setenv("TZ", "UTC0", 1);
    tzset();
    ManagerDialog::ResetState();
    ManagerDialog::InitData(&Scene::Root().AddChild("CanvasDialogGroup"));
    upgrade = &Scene::Root().AddChild("Upgrade").AddComponent<Upgrade>();
    upgrade->openStore = [this] { ++storeOpened; };
  }
  void TearDown() override {
    ManagerDialog::ResetState();
    Tools::SetClock(nullptr);
    unsetenv("TZ");
    tzset();
    ShellFixture::TearDown();
  }
  void Today(int year, int month, int day) {
    const std::int64_t at = Noon(year, month, day);
    Tools::SetClock([at] { return at; });
  }
  bool Press(const char* window, const std::string& button) {
    Node* node = ManagerDialog::IsExistDialog(window);
    auto* buttons = node ? node->GetComponent<UpgradeWindow>() : nullptr;
    return buttons && buttons->Press(button);
  }

  Upgrade* upgrade = nullptr;
  int storeOpened = 0;
};

TEST_F(UpgradeTest, DatesAndVersionsCompareAsTexts) {
  struct DateCase {
    int year, month, day;
    bool now;
  };
  const DateCase dates[] = {
      {2023, 2, 2, true},    // the end date itself
      {2023, 2, 1, false},
      {2024, 1, 1, true},    // any date from 2024 on
      {2031, 12, 31, true},
      {2023, 10, 1, false},  // "2023-10-1" sorts before "2023-2-2"
      {2023, 2, 10, false},  // "2023-2-10" too
      {2023, 3, 1, true},
  };
  for (const DateCase& c : dates) {
    Today(c.year, c.month, c.day);
    EXPECT_EQ(Upgrade::DateText(Tools::GetCurrentTimeMillis()),
              std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(upgrade->UpgradeNow(), c.now) << c.year << "-" << c.month << "-" << c.day;
  }

  const struct {
    const char* version;
    bool isUpgrade;
  } versions[] = {{"1.0.0", false}, {"0.9.9", true}, {"0.1.0", true}, {"1.0.1", false}, {"10.0.0", false}};
  for (const auto& c : versions) {
    upgrade->appVersion = c.version;
    EXPECT_EQ(upgrade->IsUpgrade(), c.isUpgrade) << c.version;
    EXPECT_EQ(upgrade->UpgradeVersion(), !c.isUpgrade) << c.version;
  }
}

TEST_F(UpgradeTest, ShowPopupPicksTheWindowAndItsButtonsActOnce) {
  upgrade->Start();
  EXPECT_FALSE(ManagerDialog::IsExistDialog(Upgrade::MustWindow));

  Today(2026, 5, 1);
  upgrade->ShowPopup();
  ASSERT_TRUE(ManagerDialog::IsExistDialog(Upgrade::MustWindow));
  EXPECT_FALSE(Press(Upgrade::MustWindow, "cancel"));  // it cannot be dismissed
  // Shown twice, its button still opens the store page once per press.
  upgrade->ShowPopup();
  EXPECT_TRUE(Press(Upgrade::MustWindow, "ok"));
  EXPECT_EQ(storeOpened, 1);
  EXPECT_TRUE(ManagerDialog::IsExistDialog(Upgrade::MustWindow));

  Today(2023, 1, 15);
  upgrade->ShowPopup();
  ASSERT_TRUE(ManagerDialog::IsExistDialog(Upgrade::RecommendWindow));
  upgrade->recommendupgrade();
  EXPECT_TRUE(Press(Upgrade::RecommendWindow, "ok"));
  EXPECT_EQ(storeOpened, 2);
  EXPECT_TRUE(Press(Upgrade::RecommendWindow, "cancel"));
  EXPECT_FALSE(ManagerDialog::IsExistDialog(Upgrade::RecommendWindow));

  // Starting the component hides whatever is showing.
  upgrade->Start();
  EXPECT_FALSE(ManagerDialog::IsExistDialog(Upgrade::MustWindow));
}

}  // namespace
}  // namespace gemglide
