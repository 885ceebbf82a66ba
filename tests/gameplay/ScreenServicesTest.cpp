// What the play screen tells the world around it: analytics at start and on
// return from the background, the banner notice after the guide, the top
// bar's mask, the menu closing on a move and the abandoned game's report.
#include <cstdlib>

#include "gameplay/HostServices.h"
#include "gameplay/PlayScreenFixture.h"
#include "presentation/effects/TopMask.h"
#include "presentation/menu/MenuGroup.h"
#include "profile/AFData.h"
#include "profile/Statistics.h"
#include "support/UtcTime.h"

namespace gemglide {
namespace {

using test::SetBoard;

// Adds two recorders to the play screen fixture: events holds what reaches the statistics sink,
// host holds the calls made to the host services. Tests query them through Sent and Told, and
// clear a list when a check must see just the next step.
class ScreenServicesTest : public test::PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    // An event is kept as operation and name joined by a space, such as "SendES EnterGame", or as
    // the operation alone when the name is empty, such as "SendGameOverData". If EnterGame comes
    // without a time, enterTime stays -1.
    Statistics::SetSink([this](const std::string& op, const std::string& name, const nlohmann::json& params) {
      events.push_back(name.empty() ? op : op + " " + name);
      if (name == "EnterGame") enterTime = params.value("time", -1LL);
    });
    HostServices::Hooks hooks;
    hooks.notifyInited = [this] { host.push_back("notifyInited"); };
    hooks.showTrackingTransparency = [this] { host.push_back("showTrackingTransparency"); };
    hooks.submitBaseData = [this] { host.push_back("submitBaseData"); };
    hooks.vibratorStart = [this](Vibration mode) { host.push_back("vibrate " + std::to_string(static_cast<int>(mode))); };
    // Far above the 32-bit range, so a time narrowed to a 32-bit integer on its way would no
    // longer match.
    hooks.enterGameTime = [] { return std::int64_t{1'700'000'000'000}; };
    hooks.guideComplete = [this] { host.push_back("guideComplete"); };
    HostServices::Set(hooks);
  }
  // The sink and hooks capture this, and a test's clock may read a local variable that is already
  // gone here. All three are dropped before the base teardown destroys the screen and resets the
  // process.
  void TearDown() override {
    Statistics::SetSink(nullptr);
    HostServices::Set({});
    Tools::SetClock(nullptr);
    PlayScreenTest::TearDown();
  }
  bool Sent(const std::string& event) const { return std::count(events.begin(), events.end(), event) > 0; }
  int Told(const std::string& what) const { return static_cast<int>(std::count(host.begin(), host.end(), what)); }

  std::vector<std::string> events;
  std::vector<std::string> host;
  long long enterTime = -1;
};

TEST_F(ScreenServicesTest, TheStartReportsEnteringThePlayDayOnceAndThePlatformNotices) {
  Constant::AF_PLAY_DAY = 0;  // due on the first day already
  screen->StartScreen();
  Frames(1);  // the block item template arrives
  EXPECT_TRUE(Sent("SendES EnterGame"));
  EXPECT_EQ(enterTime, 1'700'000'000'000LL);  // the 64-bit time as the platform gives it
  EXPECT_TRUE(Sent("SendAF play_day"));
  EXPECT_EQ(ManagerLocalData::GetStringData("AF_PLAY_DAY"), "true");
  EXPECT_EQ(Told("notifyInited"), 1);
  EXPECT_EQ(Told("showTrackingTransparency"), 1);

  // Without this the play_day event of the first start would still be in the list and fail the
  // last check.
  events.clear();
  screen->StartScreen();  // a later start: the stored key keeps it from going out again
  EXPECT_FALSE(Sent("SendAF play_day"));
}

TEST_F(ScreenServicesTest, TallScreensLiftTheTopBarInTheOlderLooks) {
  Node& top = screenNode->AddChild("topUI");
  top.position = {30.0f, 700.0f};
  Constant::IsDeviceSoHeight = true;
  // Version 3 runs first, while the bar is still at its starting height of 700. Version 2 then
  // moves it to x 0 and raises it by 50.
  Constant::SceneVersion = "3";
  screen->StartScreen();
  EXPECT_FLOAT_EQ(top.position.y, 700.0f);
  Constant::SceneVersion = "2";
  screen->StartScreen();
  EXPECT_FLOAT_EQ(top.position.x, 0.0f);
  EXPECT_FLOAT_EQ(top.position.y, 750.0f);
}

TEST_F(ScreenServicesTest, AGoodPlayerNeverSeesTheIceTip) {
  // The tip must still be due here, or its absence at the end would prove nothing about the best
  // score.
  ASSERT_TRUE(Player::ShouldShowIceTip());
  Player::SetBestScore(4000);
  screen->StartScreen();
  Frames(1);
  EXPECT_FALSE(Player::ShouldShowIceTip());
}

TEST_F(ScreenServicesTest, BannersMayShowFiveSecondsAfterTheStartOutsideTheGuide) {
  screen->StartScreen();
  // 298 frames are 4.97 s and three more make 5.02 s, so the notice has to fall within that narrow
  // window.
  Frames(60 * 5 - 2);
  EXPECT_EQ(Told("guideComplete"), 0);
  Frames(3);
  EXPECT_EQ(Told("guideComplete"), 1);

  // During the guide the notice waits for its end instead.
  host.clear();
  SetGuide(0, false);
  screen->StartScreen();
  // Six seconds is past the delay, so the silence comes from the guide and not from too short a
  // run.
  Frames(60 * 6);
  EXPECT_EQ(Told("guideComplete"), 0);
}

TEST_F(ScreenServicesTest, TheTopMaskIsHiddenDuringTheGuideInSceneVersionThree) {
  Node& mask = screenNode->AddChild("topUI").AddChild("topMask");
  auto& topMask = mask.AddComponent<TopMask>();
  Constant::SceneVersion = "2";
  screen->CheckShowTopUIMask(true);
  EXPECT_TRUE(mask.ActiveSelf());
  EXPECT_EQ(topMask.StartCount(), 0);

  Constant::SceneVersion = "3";
  SetGuide(0, false);
  screen->CheckShowTopUIMask(true);
  EXPECT_FALSE(mask.ActiveSelf());
  EndGuide();
  // In version 3 outside the guide, false shows a hidden mask and starts its sweep, but leaves a
  // shown one alone; true starts the sweep again even when the mask is shown.
  screen->CheckShowTopUIMask(false);
  EXPECT_TRUE(mask.ActiveSelf());
  EXPECT_EQ(topMask.StartCount(), 1);
  screen->CheckShowTopUIMask(false);  // already shown: nothing new
  EXPECT_EQ(topMask.StartCount(), 1);
  screen->CheckShowTopUIMask(true);  // a screen start restarts the sweep
  EXPECT_EQ(topMask.StartCount(), 2);
}

TEST_F(ScreenServicesTest, AMoveClosesTheMenuExceptInSceneVersionThree) {
  for (const char* version : {"2", "3"}) {
    Constant::SceneVersion = version;
    auto& menu = screenNode->AddChild(std::string("menu") + version).AddComponent<MenuGroup>();
    screen->menuGroup = &menu.GetNode();
    menu.ShowMenuGroup();
    Board({"........", "a.......", "bbbb.ccc"});
    screen->MoveEnd(MoveData{1, 0, 8}, nullptr, false, true);
    // Read before any frame runs, so the menu has to close within MoveEnd itself.
    EXPECT_EQ(menu.IsOpen(), std::string(version) == "3") << version;
    ASSERT_GE(FramesUntilInput(), 0);
  }
}

TEST_F(ScreenServicesTest, TheFirstClearSubmitsTheBaseDataAndClearedRowsVibrateInSceneVersionThree) {
  for (const char* version : {"2", "3"}) {
    Constant::SceneVersion = version;
    // Clears the host calls per version but keeps the events, so the count after the loop covers
    // both clears.
    host.clear();
    Tables(1, 0);  // no top-up: only the one row clears
    QueueQuietRows(2);
    Board({"........", "a.......", "bbbb.ccc"});
    // Slides the block at cell 8 (row 1, column 0) four cells right. It drops into the gap at
    // column 4 of row 0 and makes that row full: 4 + 1 + 3 = 8 cells.
    screen->MoveEnd(MoveData{4, 0, 8}, nullptr, false, true);
    ASSERT_GE(FramesUntilInput(), 0);
    EXPECT_EQ(Told("vibrate 0"), std::string(version) == "3" ? 1 : 0) << version;
  }
  // Once per screen.
  EXPECT_EQ(std::count(events.begin(), events.end(), "Send remove_block_first"), 1);
  EXPECT_EQ(Told("submitBaseData"), 0);  // the second version's clear was not the first
}

TEST_F(ScreenServicesTest, OnlyARestartFromTheMenuReportsTheAbandonedGame) {
  screen->RestartGame(false);
  EXPECT_FALSE(Sent("SendGameOverData"));
  screen->RestartGame(true);
  EXPECT_TRUE(Sent("SendGameOverData"));
}

TEST_F(ScreenServicesTest, ComingBackFromTheBackgroundCountsTheDayAndTheRetention) {
  // Fixes the local time zone, so that where one day ends does not depend on the machine.
  setenv("TZ", "UTC0", 1);
  tzset();
  std::int64_t now = testing::UtcMillis(2026, 5, 1, 6);
  // Captures now by reference, so adding to the variable moves the clock.
  Tools::SetClock([&now] { return now; });
  ManagerLocalData::ResetState();
  Player::ResetState();
  Player::InitData();
  Player::AddLoginDay();
  EndGuide();
  Constant::AFData.reset();

  // From 06:00 this leads to noon on the next day: a new calendar day and more than 24 hours
  // later, which the login count and the retention event both need.
  now += 30 * testing::kHourMillis;
  screen->OnApplicationPause(true);  // going away does nothing
  EXPECT_TRUE(events.empty());
  screen->OnApplicationPause(false);
  EXPECT_EQ(Player::GetLoginDay(), 1);
  EXPECT_TRUE(Sent("SendAF day1_retention_24h"));
}

}  // namespace
}  // namespace gemglide
