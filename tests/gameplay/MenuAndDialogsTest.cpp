// The controls around the board, driven as the player presses them: the
// top bar's menu (looks other than "3"), the settings dialog (look "3"),
// the rating prompt and the gold offer, with what they refuse to do while
// the guide runs or a turn resolves.
#include "engine/Image.h"
#include "gameplay/PlayScreenFixture.h"
#include "gameplay/dialogs/DialogParts.h"
#include "gameplay/dialogs/GameOverDialogA.h"
#include "gameplay/dialogs/RateDialog.h"
#include "gameplay/dialogs/SettingsDialog.h"
#include "gameplay/dialogs/SpecialGoldDialog.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/AppServices.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/dialogs/DialogLook.h"
#include "presentation/dialogs/Toast.h"
#include "presentation/menu/MenuGroup.h"
#include "presentation/menu/VibrationSetting.h"
#include "profile/Statistics.h"

namespace gemglide {
namespace {

class MenuAndDialogsTest : public test::PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    events.clear();
    dialogs.clear();
    toasts.clear();
    sounds.clear();
    restarts = 0;
    Statistics::SetSink([this](const std::string& op, const std::string& name, const nlohmann::json& params) {
      events.push_back(op + " " + name + (params.empty() ? "" : " " + params.dump()));
    });
    ManagerDialog::SetEventSink([this](const std::string& name, const std::string& action) {
      dialogs.push_back(name + " " + action);
    });
    ManagerAudio::SetSoundListener([this](const std::string& name) { sounds.push_back(name); });
    Toast::SetListener([this](const std::string& text) { toasts.push_back(text); });
  }
  void TearDown() override {
    Statistics::SetSink(nullptr);
    ManagerDialog::SetEventSink(nullptr);
    ManagerDialog::ResetState();
    ManagerAudio::ResetState();
    Toast::SetListener(nullptr);
    AppServices::Set({});
    PlayScreenTest::TearDown();
  }
  // A clear with a gold block on the board, which pauses for the gold offer.
  void OpenGoldOffer() {
    GoldRowBoard();
    screen->MoveEnd(std::nullopt, nullptr, false, true);
  }
  // The gold offer of look "3" open with its demonstration: its "animContent",
  // or null when the dialog did not open.
  Node* OpenGoldDemo() {
    Constant::SceneVersion = "3";
    Constant::SpecialGoldSwitch = true;
    Constant::SpecialGoldAdClear = true;
    Constant::ShowSpecialGoldDialogAnim = true;
    GamePlayDialog::SetRewardAdQuery([] { return true; });
    OpenGoldOffer();
    if (!Opens(SpecialGoldDialog::kName)) return nullptr;
    return Open<SpecialGoldDialog>(SpecialGoldDialog::kName)->GetNode().Find("content/animContent");
  }
  // The menu as the play screen installs it, started in the given look.
  MenuGroup& Menu(const char* version) {
    Constant::SceneVersion = version;
    Node& top = screenNode->AddChild("topUI");
    Node& panel = top.AddChild("scoreGroup");
    MenuGroup& menu = *top.AddChild(MenuGroup::MakeMenu()).GetComponent<MenuGroup>();
    menu.groupScore = &panel;
    menu.restartGame = [this] {
      ++restarts;
      screen->RestartGame(true);
    };
    menu.showSettingsDialog = [this] { screen->ShowSettingsDialog(); };
    screen->menuGroup = &menu.GetNode();
    Frames(1);  // the menu starts
    return menu;
  }
  // Frames until the dialog shows (its template loads first); false after three seconds.
  bool Opens(const char* name) {
    for (int i = 0; i < 180; ++i) {
      if (ManagerDialog::IsExistDialog(name)) return true;
      Frames(1);
    }
    return false;
  }
  template <typename Dialog>
  Dialog* Open(const char* name) {
    Node* node = ManagerDialog::IsExistDialog(name);
    return node ? node->GetComponent<Dialog>() : nullptr;
  }
  int Count(const std::vector<std::string>& list, const std::string& what) const {
    return static_cast<int>(std::count(list.begin(), list.end(), what));
  }
  std::vector<std::string> events, dialogs, toasts;
  int restarts = 0;
};

TEST_F(MenuAndDialogsTest, WhatTheSettingsButtonsRefuseToDo) {
  struct Case {
    const char* what;
    const char* version;
    bool inGuide;
    bool inputOpen;
    std::vector<std::string> presses;
    int settingsOpened;  // "SettingsDialog open" events
    bool menuOpen;
    int restarted;
    int buttonSounds;
  };
  const Case cases[] = {
      {"the menu during the guided game", "2", true, true, {"setting_open", "restart", "music_close"}, 0, false, 0, 0},
      {"the settings during the guided game", "3", true, true, {"setting_open"}, 0, false, 0, 0},
      {"restart while a turn resolves", "2", false, false, {"setting_open", "restart"}, 0, true, 0, 1},
      {"the settings while a turn resolves", "3", false, false, {"setting_open"}, 0, false, 0, 0},
      {"a double press opens the settings once", "3", false, true, {"setting_open", "setting_open"}, 1, false, 0, 1},
      {"restart between turns", "2", false, true, {"setting_open", "restart"}, 0, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SetGuide(0, !c.inGuide);
    MenuGroup& menu = Menu(c.version);
    Player::SetUserCanMove(c.inputOpen);
    for (const std::string& press : c.presses) {
      menu.Press(press);
      Frames(20);  // the menu's slide is over
    }
    EXPECT_EQ(Count(dialogs, "SettingsDialog open"), c.settingsOpened);
    EXPECT_EQ(menu.IsOpen(), c.menuOpen);
    EXPECT_EQ(restarts, c.restarted);
    EXPECT_EQ(Count(events, "Send game_start {\"gameStatus\":2}"), c.restarted);
    EXPECT_EQ(Count(sounds, "sound_ButtonDown"), c.buttonSounds) << ::testing::PrintToString(sounds);
    EXPECT_TRUE(ManagerAudio::GetMusicEnabled());
    TearDown();
  }
}

TEST_F(MenuAndDialogsTest, TheMenuSlidesItsButtonsEvenlyAlongTheBarAndBack) {
  for (bool vibration : {false, true}) {
    SCOPED_TRACE(vibration ? "with the vibration switch" : "without it");
    SetUp();
    Constant::VibratorSwitch = vibration;
    AppServices::Hooks platform;
    platform.switchFlag = [] { return std::string("id|on"); };  // the platform lets it be set
    AppServices::Set(platform);
    MenuGroup& menu = Menu("2");
    const float home = menu.btnSettingOpen->position.x;
    menu.Press("setting_open");
    menu.Press("setting_open");  // while it slides: ignored
    Frames(8);
    EXPECT_TRUE(menu.IsAnimating());
    Frames(12);  // 0.3 s in all
    EXPECT_FALSE(menu.IsAnimating());
    std::vector<Node*> row = {menu.btnPrivacy, menu.btnMusicGroup, menu.btnSoundGroup};
    if (vibration) row.push_back(menu.btnVibrateGroup);
    row.push_back(menu.btnPreviewGroup);
    row.push_back(menu.btnRestart);
    EXPECT_FLOAT_EQ(menu.btnPrivacy->position.x, -home);
    const float step = 2 * home / static_cast<float>(row.size());
    for (std::size_t k = 0; k < row.size(); ++k) {
      EXPECT_NEAR(row[k]->position.x, -home + static_cast<float>(k) * step, 0.01f) << k;
      EXPECT_TRUE(row[k]->ActiveInHierarchy()) << k;
    }
    EXPECT_EQ(menu.btnVibrateGroup->ActiveSelf(), vibration);
    EXPECT_LT(menu.groupScore->position.x, -Viewport::CanvasWidth);  // the score panel is out of the way
    EXPECT_TRUE(menu.btnSettingClose->ActiveSelf());
    EXPECT_EQ(Count(events, "SendAF setting_click"), 1);

    // A move closes it: everything back behind the settings button.
    menu.AutoCloseMenuGroup();
    Frames(15);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(menu.groupMenu->ActiveSelf());
    for (Node* button : row) EXPECT_FALSE(button->ActiveSelf());
    EXPECT_FLOAT_EQ(menu.groupScore->position.x, 0.0f);
    EXPECT_TRUE(menu.btnSettingOpen->ActiveSelf());
    TearDown();
  }
}

TEST_F(MenuAndDialogsTest, EachSwitchShowsItsStateAndIsStored) {
  MenuGroup& menu = Menu("2");
  Player::SetUserCanMove(true);
  menu.Press("setting_open");
  EXPECT_TRUE(menu.btnMusicClose->ActiveSelf());  // "Music on": music plays
  EXPECT_FALSE(menu.btnMusicOpen->ActiveSelf());
  menu.Press("music_close");
  menu.Press("sound_close");
  EXPECT_EQ(ManagerLocalData::GetStringData("MUSIC_ON_OFF"), "off");
  EXPECT_EQ(ManagerLocalData::GetStringData("SOUND_ON_OFF"), "off");
  EXPECT_TRUE(menu.btnMusicOpen->ActiveSelf());
  EXPECT_FALSE(menu.btnSoundClose->ActiveSelf());
  menu.Press("music_open");
  EXPECT_EQ(ManagerLocalData::GetStringData("MUSIC_ON_OFF"), "on");
  EXPECT_EQ(Count(events, "Send click_music {\"status\":1}"), 1);
  EXPECT_EQ(Count(events, "Send click_sound {\"status\":1}"), 1);
  EXPECT_EQ(Count(events, "Send click_music {\"status\":0}"), 1);
  EXPECT_FALSE(ManagerAudio::GetSoundEnabled());
  EXPECT_EQ(Count(sounds, "sound_ButtonDown"), 4);  // asked for every time; heard only while sounds are on
}

TEST_F(MenuAndDialogsTest, TheVibrationRuleFollowsThePlatformsFlag) {
  struct Case {
    const char* flag;
    const char* stored;  // nullptr: none
    const char* after;
  };
  const Case cases[] = {{"|off", "on", "dontShow"},  {"id|on", "dontShow", "on"}, {"id|on", "off", "off"},
                        {"", nullptr, "on"},         {"|off", nullptr, "dontShow"}, {"id|", "dontShow", "on"}};
  for (const Case& c : cases) {
    ManagerLocalData::ClearData("VIBRATE_SWITCH");
    if (c.stored) VibrationSetting::Set(c.stored);
    EXPECT_EQ(VibrationSetting::Apply(c.flag), c.after) << c.flag << " " << (c.stored ? c.stored : "none");
    EXPECT_EQ(ManagerLocalData::GetStringData("VIBRATE_SWITCH"), c.after);
  }
}

TEST_F(MenuAndDialogsTest, TheSettingsDialogLaysOutItsRowsAndRestartsBetweenTurns) {
  bool quit = false;
  AppServices::Hooks desktop;
  desktop.quit = [&quit] { quit = true; };
  AppServices::Set(desktop);
  MenuGroup& menu = Menu("3");
  Player::SetUserCanMove(true);
  Player::SetCurScore(120);
  menu.Press("setting_open");
  ASSERT_TRUE(Opens(SettingsDialog::kName));
  Frames(1);
  auto* settings = Open<SettingsDialog>(SettingsDialog::kName);
  ASSERT_NE(settings, nullptr);
  // The fixed flag hides the vibration row: the rest moves up, the
  // drag-preview switch under the sound switch and the rows below it one
  // switch row lower, the panel as much longer at its foot.
  EXPECT_FALSE(settings->vibratorLine->ActiveSelf());
  EXPECT_FLOAT_EQ(settings->previewLine->position.y, 10.0f);
  EXPECT_FLOAT_EQ(settings->btnReplay->position.y, -171.2f);
  EXPECT_FLOAT_EQ(settings->btnPrivacy->position.y, -333.2f);
  EXPECT_EQ(settings->bG->size, (Vec2{890.0f, 1130.0f}));
  EXPECT_FLOAT_EQ(settings->bG->position.y + settings->bG->size.y / 2, 500.0f);  // the top stays
  EXPECT_TRUE(settings->btnPreviewClose->ActiveSelf());  // on until switched off
  EXPECT_TRUE(settings->btnQuit->ActiveSelf());
  settings->Press("quit");
  EXPECT_TRUE(quit);

  settings->Press("restart");
  EXPECT_EQ(ManagerDialog::IsExistDialog(SettingsDialog::kName), nullptr);
  EXPECT_EQ(Player::GetCurScore(), 0);
  EXPECT_EQ(Player::GetBestScore(), 120);  // the abandoned game's score is kept as the best
  EXPECT_EQ(Count(events, "Send game_start {\"gameStatus\":2}"), 1);
  EXPECT_EQ(Count(events, "SendAF setting_replay_click"), 1);
  EXPECT_EQ(Count(events, "SendGameOverData "), 1);
}

TEST_F(MenuAndDialogsTest, TheRatingPromptFollowsThePointerAndNeedsAChoice) {
  Constant::SceneVersion = "2";
  screen->ShowRateDialog();
  ASSERT_TRUE(Opens(RateDialog::kName));
  Frames(1);
  auto* rate = Open<RateDialog>(RateDialog::kName);
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(Player::GetShowRateCount(), 1);
  EXPECT_EQ(rate->StarNum(), 1);  // the pointer starts at the first star
  Frames(60);                     // most of the way across
  EXPECT_EQ(rate->StarNum(), 4);

  rate->Press("rate");  // no choice yet
  EXPECT_EQ(toasts, std::vector<std::string>{"Please complete the rating!"});
  ASSERT_NE(ManagerDialog::IsExistDialog(RateDialog::kName), nullptr);

  rate->Press("4");
  EXPECT_EQ(rate->StarNum(), 4);
  EXPECT_FALSE(rate->hand->ActiveSelf());
  Frames(10);
  EXPECT_EQ(rate->StarNum(), 4);  // the choice no longer follows the pointer
  rate->Press("rate");
  EXPECT_EQ(toasts.back(), "Thank you for your rating!");
  EXPECT_EQ(ManagerDialog::IsExistDialog(RateDialog::kName), nullptr);
  EXPECT_EQ(Count(events, "SendES Rate {\"RateStars\":4,\"RateTimes\":1}"), 1);
  EXPECT_EQ(Count(events, "SendAF rate_4_over"), 1);
  EXPECT_FALSE(Player::ShouldShowRate());  // never again

  // A second rating of more than three stars sends no second "rate_4_over";
  // five stars go to the store page when there is one.
  bool market = false;
  AppServices::Hooks store;
  store.gotoMarket = [&market] { return market = true; };
  AppServices::Set(store);
  screen->ShowRateDialog();
  ASSERT_TRUE(Opens(RateDialog::kName));
  Frames(1);
  rate = Open<RateDialog>(RateDialog::kName);
  rate->Press("5");
  rate->Press("rate");
  EXPECT_TRUE(market);
  EXPECT_EQ(toasts.size(), 2u);
  EXPECT_EQ(Count(events, "SendAF rate_4_over"), 1);
}

TEST_F(MenuAndDialogsTest, DecliningTheRatingRecordsNoStars) {
  screen->ShowRateDialog();
  ASSERT_TRUE(Opens(RateDialog::kName));
  Frames(1);
  Open<RateDialog>(RateDialog::kName)->Press("noThx");
  EXPECT_EQ(ManagerDialog::IsExistDialog(RateDialog::kName), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"SendES Rate {\"RateStars\":0,\"RateTimes\":1}"});
}

TEST_F(MenuAndDialogsTest, TheGoldOfferReplaysThePausedClearWithItsAnswer) {
  struct Case {
    const char* press;
    std::optional<bool> advert;  // none: no advert loaded; else whether it paid out
    bool goldEffect;
  };
  const Case cases[] = {{"close", true, false}, {"playOn", std::nullopt, false}, {"playOn", false, false},
                        {"playOn", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.press) + (c.advert ? (*c.advert ? ", the advert pays" : ", the advert fails") : ", no advert"));
    SetUp();
    Constant::SceneVersion = "3";
    Constant::SpecialGoldSwitch = true;
    Constant::SpecialGoldAdClear = true;
    Constant::ShowSpecialGoldDialogAnim = true;
    GamePlayDialog::SetRewardAdQuery([&c] { return c.advert.has_value(); });
    // The advert layer replays the clear with the advert's outcome.
    GamePlayDialog::SetRewardAdPlayer([&c, this](RewardVideoPlayType type) {
      EXPECT_EQ(type, RewardVideoPlayType::SpecialGold);
      screen->MoveEnd(std::nullopt, GamePlayDialog::PreviousBlocks(), *c.advert, true);
    });
    OpenGoldOffer();
    ASSERT_TRUE(Opens(SpecialGoldDialog::kName));
    EXPECT_FALSE(Player::UserCanMove());  // the clear waits for the answer
    Frames(40);                           // grown, and the demonstration under way
    Open<SpecialGoldDialog>(SpecialGoldDialog::kName)->Press(c.press);
    EXPECT_EQ(ManagerDialog::IsExistDialog(SpecialGoldDialog::kName), nullptr);
    ASSERT_GE(FramesUntilInput(), 0);
    const GameStatus& counters = *Constant::GameStatusData;
    EXPECT_EQ(counters.SpecialGoldDialog, 1);
    EXPECT_EQ(counters.SpecialGoldShake, c.goldEffect ? 1 : 0);
    EXPECT_EQ(counters.SpecialGoldVideo, std::string(c.press) == "playOn" ? 1 : 0);
    EXPECT_EQ(counters.SpecialGoldVideoShow, std::string(c.press) == "playOn" && c.advert ? 1 : 0);
    if (!c.goldEffect) {
      EXPECT_EQ(Player::GetCurScore(), 8);  // scored once, the gold block as an ordinary one
    }
    TearDown();
  }
}

TEST_F(MenuAndDialogsTest, TheGoldDemonstrationStartsOnceItsPanelHasGrown) {
  Node* demo = OpenGoldDemo();
  ASSERT_NE(demo, nullptr);
  Node* gold = demo->Find("block_gold");
  ASSERT_NE(gold, nullptr);
  const auto striking = [gold] {
    const Node* bolt = gold->Find("fangdianEff");
    return bolt && bolt->ActiveSelf();
  };
  // The panel grows for 0.5 s; the gold block strikes 0.5 s into the round.
  Frames(static_cast<int>(0.9f * 60));
  EXPECT_FALSE(striking());
  Frames(static_cast<int>(0.2f * 60));
  EXPECT_TRUE(striking());
}

TEST_F(MenuAndDialogsTest, TheGoldDemonstrationBurstsEveryCellOfItsBlocksWhenTheyClear) {
  Node* demo = OpenGoldDemo();
  ASSERT_NE(demo, nullptr);
  const auto bursts = [demo] {
    int count = 0;
    for (const auto& child : demo->Children()) count += child->Name() == "ClearBlockEff" && child->ActiveSelf();
    return count;
  };
  // It grows for 0.5 s; its blocks clear 2 s into the round.
  Frames(static_cast<int>(2.4f * 60));
  EXPECT_EQ(bursts(), 0);
  Frames(static_cast<int>(0.3f * 60));
  EXPECT_EQ(bursts(), 2 + 1 + 1 + 3 + 3);  // one a unit cell of the five demo blocks
  Frames(static_cast<int>(2.0f * 60));
  EXPECT_EQ(bursts(), 0);
}

TEST_F(MenuAndDialogsTest, EveryButtonsTextIsReadableOnIt) {
  const std::vector<std::pair<const char*, std::shared_ptr<Node>>> templates = {
      {"menu", MenuGroup::MakeMenu()},
      {"settings", SettingsDialog::MakeTemplate()},
      {"rating", RateDialog::MakeTemplate()},
      {"gold offer", SpecialGoldDialog::MakeTemplate()},
      {"second chance", SecondChanceDialog::MakeTemplate()},
      {"game over", GameOverDialog::MakeTemplate()},
      {"game over (other looks)", GameOverDialogA::MakeTemplate()},
  };
  int buttons = 0;
  for (const auto& [what, dialog] : templates) {
    dialog->Visit([&, what = what](Node& node) {
      if (!node.GetComponent<DialogButton>()) return true;
      const auto* back = node.GetComponent<Image>();
      const Node* textNode = node.Find("text");
      const auto* text = textNode ? textNode->GetComponent<Label>() : nullptr;
      if (!back || !text) return true;  // a picture button (the stars)
      ++buttons;
      EXPECT_GE(DialogLook::ContrastRatio(text->color, back->color), DialogLook::MinTextContrast)
          << what << ": " << node.Name();
      return true;
    });
  }
  EXPECT_GT(buttons, 20);
}

}  // namespace
}  // namespace gemglide
