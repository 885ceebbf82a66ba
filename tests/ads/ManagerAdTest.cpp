/*
 * Runs the advert facade against a real play screen, with the network replaced by a plug-in object
 * the tests can steer and inspect. Each test starts an advert through the facade or the game-over
 * flow, then calls the close handler itself, because no advert ever finishes on its own here. What
 * the result did is read from the shared game status, the player data, the board and a list filled
 * by the split-offer receivers. All of that but the list is static or belongs to the screen, so
 * the reset before each test and between cases matters.
 */
#include "ads/ManagerAd.h"

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/RestartAd.h"
#include "gameplay/PlayScreenFixture.h"
#include "gameplay/GamePlayHooks.h"
#include "support/BoardPicture.h"

namespace gemglide::test {
namespace {

// The facade on a real play screen, with a stand-in plug-in that always has
// an advert: results are delivered by hand, as the controller would.
class ManagerAdTest : public PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    // The reset has to come before the wiring below, which sets state on the very classes it
    // resets. The receivers capture this fixture, so they must not be called once it is gone.
    ResetAds();
    MainThreadTask::Initialize();
    ManagerAd::SetScreen(screen);
    restart = &screenNode->AddComponent<RestartAd>();
    plugin = std::make_shared<FakePlugin>();
    AdController::Configure(plugin, "0123abcde");
    ManagerAd::SetSplitOfferResults({[this](bool ok) { split.push_back(ok ? "b421 success" : "b421 fail"); },
                                     [this](bool ok) { split.push_back(ok ? "b43221 success" : "b43221 fail"); },
                                     [this] { split.push_back("b43221And1Hang success"); }});
  }
  void TearDown() override {
    ResetAds();
    PlayScreenTest::TearDown();
  }
  static void ResetAds() {
    MainThreadTask::ResetState();
    AdController::ResetState();
    ManagerAd::ResetState();
    AdLog::SetSink(nullptr);
  }
  // A lost game: every row holds a block, none is full.
  void LostBoard() {
    Tables(1, 0);
    QueueQuietRows(2);
    Board(std::vector<std::string>(10, "a......."));
  }

  RestartAd* restart = nullptr;
  std::shared_ptr<FakePlugin> plugin;

 public:
  // Public because the checks in the case table reach it through a ManagerAdTest reference; from a
  // test body, which is a derived class, C++ refuses a protected member accessed that way.
  std::vector<std::string> split;  // what the split offers' receivers got
};

TEST_F(ManagerAdTest, EachPurposeGetsItsResult) {
  using T = RewardVideoPlayType;
  struct Case {
    T type;
    const char* result;
    std::function<bool(ManagerAdTest&)> check;
    const char* what;
  };
  // Compares the whole list, so a case also fails when a second receiver was called or one was
  // called twice. The expected list is captured by value because the parameter is gone when the
  // check runs.
  const auto splitIs = [](std::vector<std::string> expected) {
    return [expected](ManagerAdTest& t) { return t.split == expected; };
  };
  const Case cases[] = {
      {T::SecondChance, "success",
       [](ManagerAdTest&) { return Player::IsSecondChanceUsed() && Constant::GameStatusData->videoReward == "success"; },
       "the second chance is used"},
      {T::SecondChance, "fail",
       [](ManagerAdTest&) { return !Player::IsSecondChanceUsed() && Constant::GameStatusData->videoReward == "fail"; },
       "the game ends"},
      {T::B43221And1Hang, "success", splitIs({"b43221And1Hang success"}), "the top-row variant"},
      {T::B43221And1Hang, "fail",
       [](ManagerAdTest&) { return Constant::GameStatusData->videoReward == "fail"; }, "the game ends"},
      {T::B421, "success", splitIs({"b421 success"}), "the split"},
      {T::B421, "fail", splitIs({"b421 fail"}), "the split offer, declined"},
      {T::B43221, "anything else", splitIs({"b43221 fail"}), "any other text is a fail"},
      {T::Prop3, "success", [](ManagerAdTest&) { return Player::GetPropNumById("prop3") == 3; }, "one more prop"},
      {T::Prop3, "fail", [](ManagerAdTest&) { return Player::GetPropNumById("prop3") == 2; }, "no prop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(PurposeName(c.type)) + " " + c.result + ": " + c.what);
    // Cases share static state, so each starts from a fresh status and an unused second chance.
    // The prop count starts at 2, which lets a success show as 3 and a fail as an unchanged 2.
    Constant::GameStatusData = std::make_shared<GameStatus>();
    Player::ResetSecondChanceUsed();
    Player::UpdatePropNumById("prop3", 2);
    split.clear();
    LostBoard();
    ManagerAd::PlayRewardAd(static_cast<int>(c.type));
    EXPECT_FALSE(restart->IsAdClosed());
    ManagerAd::OnRewardAdClose(c.result);
    EXPECT_TRUE(c.check(*this));
    EXPECT_TRUE(restart->IsAdClosed());
    // 180 frames let whatever the result started play on before the blocks and a possible
    // game-over board are cleared for the next case.
    Frames(60 * 3);
    screen->RemoveAllBlockItems();
    ManagerDialog::DestroyDialog("GameOverDialog");
  }
}

TEST_F(ManagerAdTest, AGoldRewardReplaysTheStoredMoveWithItsOutcome) {
  Tables(1, 0);
  QueueQuietRows(2);
  Board({"a.......", "bb.cc..."});
  // The snapshot is taken between the two boards, so the stored move and the live board differ in
  // one row: one filled cell against four. The expected "#......." can therefore only come from
  // the snapshot, even though the advert's result was a fail.
  Constant::PreviousBlocks = Blocks::GetBlocksData();
  Board({"aaaa....", "bb.cc..."});  // the board moved on since
  ManagerAd::PlayRewardAd(static_cast<int>(RewardVideoPlayType::SpecialGold));
  ManagerAd::OnRewardAdClose("fail");
  ASSERT_GE(FramesUntilInput(), 0);
  EXPECT_EQ(test::MapPicture(2), (std::vector<std::string>{"#.......", "##.##..."}));
}

TEST_F(ManagerAdTest, TheGameOverBoardWaitsForTheInterstitialWhenOneIsReady) {
  GamePlayDialog::SetInterstitialAdQuery([] { return ManagerAd::HaveInterstitialAd(false); });
  GamePlayDialog::SetInterstitialAdPlayer([](InterstitialPlayType t) { ManagerAd::PlayInterstitialAd(static_cast<int>(t)); });
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "ready" : "none ready");
    Constant::GameStatusData = std::make_shared<GameStatus>();
    ManagerDialog::DestroyDialog("GameOverDialog");
    plugin->interstitialReady = ready;
    plugin->calls.clear();
    screen->ShowGameOverDialog(true);
    Frames(2);
    // The wish for an interstitial is recorded in both rounds; only interstitialShow follows
    // whether the plug-in has one. The board appears at once exactly when there is none, and that
    // round ends here.
    EXPECT_TRUE(Constant::GameStatusData->interstitialShould);
    EXPECT_EQ(Constant::GameStatusData->interstitialShow, ready);
    EXPECT_EQ(ManagerDialog::IsExistDialog("GameOverDialog") != nullptr, !ready);
    if (!ready) continue;
    EXPECT_EQ(plugin->calls, std::vector<std::string>{"ShowInterstitial"});
    EXPECT_EQ(ManagerAd::InterstitialPlayTypeNow(), static_cast<int>(InterstitialPlayType::Default));
    EXPECT_FALSE(restart->IsAdClosed());
    ManagerAd::OnInterstitialAdClose();  // what the controller's close calls
    Frames(2);
    EXPECT_NE(ManagerDialog::IsExistDialog("GameOverDialog"), nullptr);
    EXPECT_TRUE(restart->IsAdClosed());
  }
}

}  // namespace
}  // namespace gemglide::test
