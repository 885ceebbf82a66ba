// The offers of a board in danger and what their adverts pay, on the play
// screen: the badge on a long block (the single-block split), the split
// dialog (every long block), the top-row second chance, adverts that do not
// pay, and the gold count-down's end.
#include "gameplay/PlayScreenFixture.h"
#include "engine/Image.h"
#include "gameplay/HostServices.h"
#include "gameplay/dialogs/B43221Dialog.h"
#include "presentation/effects/SplitOfferEffects.h"

namespace gemglide {
namespace {

using test::SetBoard;

// Nine rows, none full: the board is in danger. The blue block of four in
// row 8 has a gap under its third cell, so the single-block split is offered
// on it (cell 64); the board holds eight blocks of three or four in all.
const std::vector<std::string> kDanger = {"aaaa..b.", "cc.dd.bb", "eee.aa.c", "bb.ccc.d", "a.ddd.ee",
                                          "cc.a.bbb", "dddd.ee.", "b.ccc.aa", "ee.bbbb."};
constexpr int kOffered = 64;
// A green single in row 8 that can slide one column right and back without
// moving anything else.
constexpr int kSlider = 70;
constexpr int kHeldBack = 50;

class SplitOffersTest : public test::PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    Tables(1, 0);
    QueueQuietRows(4);
    GamePlayDialog::SetRewardAdQuery([] { return true; });
    GamePlayDialog::SetRewardAdPlayer([this](RewardVideoPlayType type) { played.push_back(type); });
    HostServices::Hooks hooks;
    hooks.destroyBanner = [this] { banner.push_back("destroy"); };
    hooks.guideComplete = [this] { banner.push_back("show"); };
    HostServices::Set(hooks);
  }
  // The danger board, settled: the offers the switches allow are made.
  // holdRowsBack: no row rises after a move (it would top the board out).
  void Danger(bool holdRowsBack = false) {
    Board(kDanger);
    if (holdRowsBack) Constant::GameStatusData->DWAD_REMAINING_STEP = kHeldBack;
    screen->MoveEnd(std::nullopt, nullptr, false, true);
    ASSERT_GE(FramesUntilInput(), 0);
    Frames(2);  // a dialog's template arrives and it starts
  }
  B421Eff* Badge() const {
    BlockItem* item = screen->MarkedB421Item();
    Node* badge = item ? item->GetNode().Find(B421Eff::kNodeName) : nullptr;
    return badge && badge->ActiveInHierarchy() ? badge->GetComponent<B421Eff>() : nullptr;
  }
  B43221Dialog* SplitDialog() const {
    Node* node = ManagerDialog::IsExistDialog(B43221Dialog::kName);
    return node ? node->GetComponent<B43221Dialog>() : nullptr;
  }
  int LongBlocks() const {
    int n = 0;
    for (int pos = 0; pos < kBoardCells; ++pos) n += Blocks::HaveBlock(pos) && (*Blocks::GetBlockDataByIndex(pos))[BlockKey::Length] >= 3;
    return n;
  }
  // The operations recorded since `from`, of these names, in order.
  std::vector<std::string> OpsOf(std::initializer_list<const char*> names, std::size_t from = 0) const {
    std::vector<std::string> found;
    for (std::size_t i = from; i < ops.size(); ++i) {
      for (const char* name : names) {
        if (ops[i].rfind(name, 0) == 0) found.push_back(ops[i]);
      }
    }
    return found;
  }

  std::vector<RewardVideoPlayType> played;
  std::vector<std::string> banner;
};

TEST_F(SplitOffersTest, TheBadgeOnTheLongBlockPaysForSplittingItIntoFourCells) {
  Constant::B421Switch = true;
  Danger();
  B421Eff* badge = Badge();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(screen->MarkedB421Item()->GetPosIndex(), kOffered);
  EXPECT_EQ(Constant::GameStatusData->b421_Count, 1);
  const BlockId offered = Blocks::GetBlockId(kOffered);

  ASSERT_TRUE(badge->Press("ad"));
  EXPECT_FALSE(Player::UserCanMove());
  EXPECT_FALSE(effects->IsB421EffShowing());
  EXPECT_EQ(played, std::vector<RewardVideoPlayType>{RewardVideoPlayType::B421});
  EXPECT_TRUE(Constant::GameStatusData->b421_Clk);
  EXPECT_NE(ManagerLocalData::GetStringData("GAME_STATUS").find("\"b421_Clk\":true"), std::string::npos);

  const std::size_t before = ops.size();
  screen->B421Result(true);
  ASSERT_GE(FramesUntilInput(), 0);
  // Lifted over the dimmer, settled with a shake; then the pieces fell.
  EXPECT_EQ(OpsOf({"AddBlackMaskEff", "AddHighLightEff", "RemoveHighLightEff", "ShowShakeEff", "RemoveBlackMaskEff"}, before),
            (std::vector<std::string>{"AddBlackMaskEff", "AddHighLightEff 64", "RemoveHighLightEff 64", "ShowShakeEff",
                                      "RemoveBlackMaskEff"}));
  EXPECT_NE(Blocks::GetBlockId(kOffered), offered);
  EXPECT_EQ(test::MapPicture(10)[1], "##.#..#.");  // the third cell fell into the gap below
  EXPECT_TRUE(Blocks::HaveBlock(kOffered - 8 + 2));
  ExpectItemsMatchModel();
  const GameStatus& counters = *Constant::GameStatusData;
  EXPECT_TRUE(counters.b421_Use);
  // Held back for the step count; the reward's own pass took the first one.
  EXPECT_EQ(counters.DWAD_REMAINING_STEP, Constant::B421NotAddBlockStep);
  EXPECT_TRUE(Did("AddReadyBgIceEff 1"));
  // The accepted offer is not made again in this game.
  EXPECT_EQ(Badge(), nullptr);
}

// The reward is paid while the card still shows: the split waits for the
// card to close, so that the player sees the blocks split.
TEST_F(SplitOffersTest, APaidSplitWaitsForTheAdvertToClose) {
  bool cardShows = true;
  GamePlayDialog::SetAdvertOnScreenQuery([&cardShows] { return cardShows; });
  for (const bool b421 : {true, false}) {
    SCOPED_TRACE(b421 ? "the badge" : "the dialog");
    Constant::B421Switch = b421;
    Constant::B43221Switch = !b421;
    cardShows = true;
    ops.clear();
    Danger(true);
    const std::string board = Blocks::ToJson(Blocks::GetBlocksData());
    if (b421) {
      ASSERT_TRUE(Badge()->Press("ad"));
      screen->B421Result(true);
    } else {
      ASSERT_TRUE(SplitDialog()->Press("ad"));
      screen->B43221Result(true);
    }
    Frames(60);
    EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), board);
    EXPECT_FALSE(Player::UserCanMove());
    EXPECT_FALSE(Did("AddBlackMaskEff"));
    cardShows = false;
    ASSERT_GE(FramesUntilInput(), 0);
    EXPECT_TRUE(Did("AddBlackMaskEff"));
    EXPECT_NE(Blocks::ToJson(Blocks::GetBlocksData()), board);
    EXPECT_TRUE(b421 ? Constant::GameStatusData->b421_Use : Constant::GameStatusData->DWAD_USE);
    TearDown();
    SetUp();
    GamePlayDialog::SetAdvertOnScreenQuery([&cardShows] { return cardShows; });
  }
}

TEST_F(SplitOffersTest, TheBadgeTakesNoPressWhileTheBoardIsBusy) {
  Constant::B421Switch = true;
  Danger();
  B421Eff* badge = Badge();
  ASSERT_NE(badge, nullptr);
  Player::SetUserCanMove(false);
  EXPECT_FALSE(badge->Press("ad"));
  Player::SetUserCanMove(true);
  Player::SetBlockMoving(true);
  EXPECT_FALSE(badge->Press("ad"));
  Player::SetBlockMoving(false);
  EXPECT_FALSE(badge->Press("close"));
  EXPECT_TRUE(played.empty());
  EXPECT_FALSE(Constant::GameStatusData->b421_Clk);
}

// Adverts that fail or close before their reward, and a paid single-block
// split with nothing left to split, never leave the board locked.
TEST_F(SplitOffersTest, AnOfferThatDoesNotPayGivesTheBoardBackAsIfDeclined) {
  struct Case {
    const char* name;
    bool b421;     // else the split dialog
    bool paid;     // the advert paid, but the offered block has gone
  };
  for (const Case& c : {Case{"the badge's advert fails", true, false}, Case{"the dialog's advert fails", false, false},
                        Case{"the badge pays with nothing to split", true, true}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    Constant::B421Switch = c.b421;
    Constant::B43221Switch = !c.b421;
    Danger();
    const std::string board = Blocks::ToJson(Blocks::GetBlocksData());
    if (c.b421) {
      ASSERT_TRUE(Badge()->Press("ad"));
    } else {
      ASSERT_NE(SplitDialog(), nullptr);
      ASSERT_TRUE(SplitDialog()->Press("ad"));
    }
    EXPECT_FALSE(Player::UserCanMove());
    if (c.paid) {
      // The offered block went (as a change of the board under the advert would take it).
      screen->RemoveBlockItemByIndex(kOffered, false);
      Blocks::ClearBlockDataByIndex(kOffered);
      Blocks::UpdateMap();
      screen->B421Result(true);
      ASSERT_GE(FramesUntilInput(), 0);
      EXPECT_TRUE(Constant::GameStatusData->b421_Use);
      EXPECT_EQ(Constant::GameStatusData->DWAD_REMAINING_STEP, Constant::B421NotAddBlockStep);
      ExpectItemsMatchModel();
    } else {
      if (c.b421) {
        screen->B421Result(false);
      } else {
        screen->B43221Result(false);
      }
      EXPECT_TRUE(Player::UserCanMove());
      EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), board);
      const GameStatus& counters = *Constant::GameStatusData;
      EXPECT_FALSE(counters.b421_Clk);
      EXPECT_FALSE(counters.DWAD_CLICK);
      EXPECT_EQ(counters.DWAD_REMAINING_STEP, 0);
      // The badge is back on its block; the dialog stays closed, as declined.
      EXPECT_EQ(Badge() != nullptr, c.b421);
      EXPECT_EQ(SplitDialog(), nullptr);
      // The click taken back is stored too.
      EXPECT_NE(ManagerLocalData::GetStringData("GAME_STATUS").find(c.b421 ? "\"b421_Clk\":false" : "\"DWAD_CLICK\":false"),
                std::string::npos);
    }
    // A result that nothing waits for any more changes nothing.
    const std::string now = Blocks::ToJson(Blocks::GetBlocksData());
    screen->B421Result(true);
    screen->B43221Result(true);
    EXPECT_TRUE(Player::UserCanMove());
    EXPECT_EQ(Blocks::ToJson(Blocks::GetBlocksData()), now);
    TearDown();
  }
}

TEST_F(SplitOffersTest, TheSplitDialogSlidesInTakesTheBannersPlaceAndClosesAfterThreeUnansweredMoves) {
  Constant::B43221Switch = true;
  Board(kDanger);
  Constant::GameStatusData->DWAD_REMAINING_STEP = kHeldBack;
  screen->MoveEnd(std::nullopt, nullptr, false, true);
  ASSERT_GE(FramesUntilInput(), 0);
  Frames(1);  // the template arrives
  B43221Dialog* dialog = SplitDialog();
  ASSERT_NE(dialog, nullptr);
  Frames(1);  // it starts
  EXPECT_EQ(banner, std::vector<std::string>{"destroy"});
  EXPECT_EQ(dialog->StartSlideNumber(), 0);
  // From the left edge of the screen to its place in half a second, at twice its size.
  EXPECT_LT(dialog->content->position.x, -Viewport::CanvasWidth * 0.8f);
  EXPECT_FLOAT_EQ(dialog->content->scale.x, B43221Dialog::ContentScale);
  Frames(31);
  EXPECT_NEAR(dialog->content->position.x, 0.0f, 0.5f);
  // Clear of the board and of the ready row under it.
  EXPECT_LT(dialog->content->position.y + 42.0f * B43221Dialog::ContentScale,
            Constant::BlockGroupEdgeBottom - 1.5f * Constant::BlockHeight);
  // The warning pulses between 100/255 and full.
  auto* warning = dialog->warningImg->GetComponent<CanvasGroup>();
  float low = 1.0f, high = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    low = std::min(low, warning->alpha);
    high = std::max(high, warning->alpha);
  }
  EXPECT_NEAR(low, B43221Dialog::WarningLowAlpha, 0.03f);
  EXPECT_NEAR(high, 1.0f, 0.03f);
  // The board under it takes moves; the third one closes the offer.
  EXPECT_FALSE(dialog->Press("fly"));
  for (int move = 1; move <= Constant::B43221RemoveSlideNumber; ++move) {
    SCOPED_TRACE(move);
    ASSERT_NE(SplitDialog(), nullptr);
    ASSERT_TRUE(Player::UserCanMove());
    screen->MoveEnd(move % 2 == 1 ? MoveData{1, 0, kSlider} : MoveData{-1, 0, kSlider + 1}, nullptr, false, true);
    EXPECT_EQ(SplitDialog() == nullptr, move == Constant::B43221RemoveSlideNumber);
    ASSERT_GE(FramesUntilInput(), 0);
  }
  EXPECT_EQ(banner, (std::vector<std::string>{"destroy", "show"}));
  EXPECT_TRUE(played.empty());
  EXPECT_FALSE(Constant::GameStatusData->DWAD_CLICK);
}

TEST_F(SplitOffersTest, TheSplitDialogsAdvertSplitsEveryLongBlockTheUpperOnesFirst) {
  Constant::B43221Switch = true;
  Danger(true);
  screen->MoveEnd(MoveData{1, 0, kSlider}, nullptr, false, true);  // one move with the offer open
  ASSERT_GE(FramesUntilInput(), 0);
  B43221Dialog* dialog = SplitDialog();
  ASSERT_NE(dialog, nullptr);
  Player::SetUserCanMove(false);
  EXPECT_FALSE(dialog->Press("ad"));  // not while a turn resolves
  Player::SetUserCanMove(true);
  ASSERT_TRUE(dialog->Press("ad"));
  EXPECT_EQ(SplitDialog(), nullptr);
  EXPECT_FALSE(Player::UserCanMove());
  EXPECT_EQ(played, std::vector<RewardVideoPlayType>{RewardVideoPlayType::B43221});
  EXPECT_TRUE(Constant::GameStatusData->DWAD_CLICK);
  EXPECT_EQ(Constant::GameStatusData->DWAD_CLICK_SLIDENUMBER, 1);

  const int longBlocks = LongBlocks();
  const std::size_t before = ops.size();
  screen->B43221Result(true);
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(LongBlocks(), 0);
  ExpectItemsMatchModel();
  // Each long block was lifted, from the top row down, and every third
  // (the first, the fourth, ...) shook the layer as it settled.
  const auto lifted = OpsOf({"AddHighLightEff"}, before);
  ASSERT_EQ(static_cast<int>(lifted.size()), longBlocks);
  int last = kBoardCells;
  for (const std::string& op : lifted) {
    const int pos = std::stoi(op.substr(op.find(' ') + 1));
    EXPECT_LE(pos / Constant::Lie, last / Constant::Lie) << op;
    last = pos;
  }
  EXPECT_EQ(static_cast<int>(OpsOf({"ShowShakeEff"}, before).size()), (longBlocks + 2) / 3);
  const GameStatus& counters = *Constant::GameStatusData;
  EXPECT_TRUE(counters.DWAD_USE);
  EXPECT_EQ(counters.DWAD_USE_SLIDENUMBER, 1);
  EXPECT_EQ(counters.DWAD_REMAINING_STEP, Constant::B43221NotAddBlockStep);
  // Taken: it is not offered again in this game.
  Frames(2);
  EXPECT_EQ(SplitDialog(), nullptr);
}

TEST_F(SplitOffersTest, TheBannerStaysAwayWhileTheSplitDialogHoldsItsPlace) {
  Constant::B43221Switch = true;
  Danger(true);
  ASSERT_NE(SplitDialog(), nullptr);
  screen->ShowBanner();  // banners may come 5 s after the start
  Frames(6 * 60);
  EXPECT_EQ(banner, std::vector<std::string>{"destroy"});
  ASSERT_TRUE(SplitDialog()->Press("close"));
  EXPECT_EQ(banner, (std::vector<std::string>{"destroy", "show"}));
  // With no offer open, the banner comes as before.
  banner.clear();
  screen->ShowBanner();
  Frames(6 * 60);
  EXPECT_EQ(banner, std::vector<std::string>{"show"});
}

TEST_F(SplitOffersTest, ANewGameClosesTheSplitDialog) {
  Constant::B43221Switch = true;
  Danger();
  ASSERT_NE(SplitDialog(), nullptr);
  screen->RestartGame(true);
  EXPECT_EQ(SplitDialog(), nullptr);
  EXPECT_EQ(banner.back(), "show");
}

TEST_F(SplitOffersTest, TheTopRowSecondChanceClearsTheTopRowAndThenSplitsTheLongBlocks) {
  std::vector<std::string> lost = kDanger;
  lost.insert(lost.begin(), "b.......");  // a block in the top row
  Board(lost);
  Constant::B43221And1HangSwitch = true;
  Player::SetUserCanMove(false);  // the lost board takes no moves
  bool cardShows = true;
  GamePlayDialog::SetAdvertOnScreenQuery([&cardShows] { return cardShows; });
  screen->B43221And1HangResult();
  Frames(30);
  EXPECT_FALSE(Player::IsSecondChanceUsed());  // not while the card still shows
  EXPECT_EQ(Blocks::GetHangNum(), 10);
  cardShows = false;
  Frames(4);  // it looks again a moment later
  EXPECT_TRUE(Player::IsSecondChanceUsed());
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(Constant::SecondChanceHangStart, 9);
  EXPECT_EQ(Constant::SecondChanceHangNum, 1);
  EXPECT_EQ(Constant::GameStatusData->videoReward, "success");
  EXPECT_LE(Blocks::GetHangNum(), 9);
  EXPECT_EQ(LongBlocks(), 0);
  EXPECT_TRUE(Constant::GameStatusData->DWAD_USE);
  ExpectItemsMatchModel();
}

TEST_F(SplitOffersTest, AGoldBlockTurnsOrdinaryWhenItsCountDownEndsOnlyBetweenTurns) {
  struct Case {
    const char* name;
    bool switchOn;
    bool inputOpen;
    bool turnsOrdinary;
  };
  for (const Case& c : {Case{"between turns", true, true, true}, Case{"during a turn", true, false, false},
                        Case{"count-down switched off", false, true, false}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    Constant::SpecialGoldCountDownSwitch = c.switchOn;
    Board({"aa.GG...", "bbc.dd.e"});
    Player::SetUserCanMove(c.inputOpen);
    screen->SpecialGoldEffCountDownEnd(true);
    EXPECT_EQ(Blocks::GetBlocksData()[11][BlockKey::Special] == 0, c.turnsOrdinary);
    ExpectItemsMatchModel();
    if (c.turnsOrdinary) {
      EXPECT_TRUE(Did("ShowClearSpecialEdgeEff 11 0.020000 0.500000 0.200000"));
      EXPECT_EQ(ManagerLocalData::GetStringData("BLOCKS_DATA"), Blocks::ToJson(Blocks::GetBlocksData()));
    }
    TearDown();
  }
}

}  // namespace
}  // namespace gemglide
