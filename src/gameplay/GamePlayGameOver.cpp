// The end of a game: the grey-out, the game-over board, and the second
// chance that a watched advert buys (a band of rows cleared, play goes on).
#include "board/GameCounters.h"
#include "data/Constant.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/GamePlayHooks.h"
#include "presentation/BlockItem.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/effects/EffectController.h"
#include "profile/AFData.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

constexpr int kRow = Constant::Lie;
constexpr float kGreyStep = 0.15f;
constexpr float kDialogAfterGrey = 0.3f;

}  // namespace

void GamePlayDialog::ShowGameOverEff() {
  ManagerAudio::PauseBgm();
  PlaySound("gameOver");
  EffectController* eff = Effects();
  if (eff) eff->ShowManEffByName("jusang");
  for (int i = 1; i <= Constant::Hang; ++i) {
    const int hang = Constant::Hang - i;
    After(kGreyStep * static_cast<float>(i), [this, hang] {
      EffectController* e = Effects();
      for (int lie = 0; lie < kRow; ++lie) {
        if (BlockItem* item = GetBlockItemByPosIndex(hang * kRow + lie); item && e) e->ShowBlockItemGrayEff(item);
      }
    });
  }
  After(kGreyStep * static_cast<float>(Constant::Hang) + kDialogAfterGrey, [this] { ShowGameOverDialog(true); });
}

void GamePlayDialog::ShowGameOverDialog(bool showAd) {
  GameStatus& counters = CurrentGameStatus();
  if (showAd) counters.interstitialShould = true;
  const auto& ready = InterstitialAdQuery();
  const auto& play = InterstitialAdPlayer();
  if (showAd && ready && play && ready()) {
    // The advert layer opens the board when the interstitial closes.
    counters.interstitialReady = true;
    counters.interstitialShow = true;
    play(InterstitialPlayType::Default);
  } else {
    ReallyShowGameOverDialog();
  }
  Player::SaveGameStatusData();
}

void GamePlayDialog::SecondChanceResult(std::optional<bool> success) {
  GameStatus& counters = CurrentGameStatus();
  if (!success || !*success) {
    counters.videoReward = "fail";
    ShowGameOverEff();
    Player::SaveGameStatusData();
    return;
  }
  ResetClearTipTime();
  Player::UseSecondChance();
  counters.videoReward = "success";
  SendAFOnce(&AFData::video_reward, "video_reward");
  // Rows 3 to 6 (by default) go, and the game goes on.
  ClearSecondChanceBand([this] { MoveEnd(std::nullopt, nullptr, false, true); });
  Player::SaveGameStatusData();
}

}  // namespace gemglide
