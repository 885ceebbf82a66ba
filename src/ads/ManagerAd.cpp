/*
 * Carries an advert from its request to its result. Starting one pauses the music, marks the
 * restart component busy and stores the purpose in one shared state before the advert is asked
 * for. The close handlers read that purpose back to choose who gets the result, resume the music
 * and mark the advert closed. One purpose is held per kind of advert, so each start replaces the
 * one before.
 */
#include "ads/ManagerAd.h"

#include "ads/AdController.h"
#include "ads/AdLog.h"
#include "ads/RestartAd.h"
#include "data/Constant.h"
#include "data/Log.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "presentation/audio/ManagerAudio.h"
#include "profile/Player.h"
#include "profile/Statistics.h"
#include "shell/PlatformBridge.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr const char* kTag = "ManagerAd-------";
constexpr const char* kSuccess = "success";
constexpr int kFirstProp = static_cast<int>(RewardVideoPlayType::Prop1);

struct AdState {
  int rewardVideoPlayType = 0;
  int interstitialPlayType = 0;
  ManagerAd::SplitOfferResults split;
  // Weak, so this state never keeps a closed play screen's node alive.
  std::weak_ptr<Node> screen;  // the node of the play screen
};

AdState& S() {
  static AdState state;
  return state;
}

bool Switch(const char* keyPath) { return PlatformBridge::getConfigBoolean(keyPath, false); }

// Runs before the show call, so that a close can only come after the mark it clears. With no play
// screen only the music is paused.
void MarkAdStarting() {
  ManagerAudio::PauseBgm();
  if (RestartAd* restart = RestartAd::OnScreen()) restart->SetAdClosed(false);
}

void MarkAdClosed() {
  if (RestartAd* restart = RestartAd::OnScreen()) restart->OnAdClosed();
}

}  // namespace

// Asking also reports: each switch that is on sends its event per call, whether or not a video is
// loaded.
bool ManagerAd::HaveRewardAd() {
  if (Switch("Application.RewardVideo.ESLog")) Statistics::Send("Should_Show_Reward_Video");
  if (Switch("Application.RewardVideo.ESLogShow")) Statistics::SendES("Should_Show_Reward_Video");
  return AdController::Instance().RewardBasedVideoIsLoaded();
}

void ManagerAd::PlayRewardAd(int playType) {
  MarkAdStarting();
  // Stored before the show call, because OnRewardAdClose gets only the result text and takes the
  // purpose from here.
  S().rewardVideoPlayType = playType;
  AdController::Instance().ShowRewardBasedVideo(nullptr, nullptr,
                                                PurposeName(static_cast<RewardVideoPlayType>(playType)));
}

void ManagerAd::OnRewardAdClose(const std::string& result) {
  const bool success = result == kSuccess;
  const auto type = static_cast<RewardVideoPlayType>(S().rewardVideoPlayType);
  AdLog::Write("result", "rewarded", PurposeName(type), {{"result", result}});
  GamePlayDialog* screen = Screen();
  const SplitOfferResults& split = S().split;
  switch (type) {
    case RewardVideoPlayType::SecondChance:
      // A fail is passed as no value, not as false.
      if (screen) screen->SecondChanceResult(success ? std::optional<bool>(true) : std::nullopt);
      break;
    case RewardVideoPlayType::B421:
      if (split.b421) split.b421(success);
      break;
    case RewardVideoPlayType::B43221:
      if (split.b43221) split.b43221(success);
      break;
    case RewardVideoPlayType::B43221And1Hang:
      // The two outcomes part here: success goes to the split receiver, a fail to the play screen
      // as a second chance without a result. A success with no receiver set does nothing.
      if (success && split.b43221And1Hang) {
        split.b43221And1Hang();
      } else if (!success && screen) {
        screen->SecondChanceResult(std::nullopt);
      }
      break;
    case RewardVideoPlayType::Prop1:
    case RewardVideoPlayType::Prop2:
    case RewardVideoPlayType::Prop3:
    case RewardVideoPlayType::Prop4:
      if (success) {
        // Turns the purpose into a prop id: for Prop3 the stored value is kFirstProp + 2, so the
        // sum gives 3 and the id "prop3". This needs the four Prop values to stay consecutive.
        const std::string prop = "prop" + std::to_string(S().rewardVideoPlayType - kFirstProp + 1);
        Player::UpdatePropNumById(prop, Player::GetPropNumById(prop) + 1);
      }
      break;
    case RewardVideoPlayType::SpecialGold:
      // Called after a fail too; the outcome travels as the third argument.
      if (screen) screen->MoveEnd(std::nullopt, GamePlayDialog::PreviousBlocks(), success, true);
      break;
  }
  // Reached for every purpose, even one no case handles, so the music and the closed mark never
  // depend on who got the result.
  ManagerAudio::ResumeBgm();
  MarkAdClosed();
}

bool ManagerAd::HaveInterstitialAd(bool /*isRestart*/) { return AdController::Instance().IsInterstitialLoaded(); }

void ManagerAd::PlayInterstitialAd(int playType) {
  MarkAdStarting();
  S().interstitialPlayType = playType;
  AdController::Instance().ShowInterstitial(&ManagerAd::OnInterstitialAdClose,
                                            PurposeName(static_cast<InterstitialPlayType>(playType)));
}

void ManagerAd::OnInterstitialAdClose() {
  Log::Info(kTag, "OnInterstitialAdClose");
  const auto type = static_cast<InterstitialPlayType>(S().interstitialPlayType);
  AdLog::Write("result", "interstitial", PurposeName(type));
  ManagerAudio::ResumeBgm();
  GamePlayDialog* screen = Screen();
  // The Restart purpose matches neither branch, so its close only resumes the music and sets the
  // closed mark.
  if (screen && type == InterstitialPlayType::SpecialGold) {
    screen->MoveEnd(std::nullopt, GamePlayDialog::PreviousBlocks(), true, true);
  } else if (screen && type == InterstitialPlayType::Default) {
    screen->ShowGameOverDialog(false);
  }
  MarkAdClosed();
}

bool ManagerAd::Have5sInterstitialAd(bool isRestart) {
  if (Switch("Application.Interstitial.ESLog")) {
    Statistics::Send(isRestart ? "Should_Show_5sRestart_Ad" : "Should_Show_5sInterstitial_Ad");
  }
  return PlatformBridge::FiveSecInterstitialCount();
}

void ManagerAd::PlayRestartInterstitialAd() {
  if (Switch("Application.Interstitial.ESLog")) Statistics::Send("Show_Restart_Ad");
  MarkAdStarting();
  // Set here because this path bypasses PlayInterstitialAd; an older purpose left in place would
  // steer the close to the wrong screen call.
  S().interstitialPlayType = static_cast<int>(InterstitialPlayType::Restart);
  PlatformBridge::show5sInterstitialAd(true);
}

void ManagerAd::OnMainSceneRestart() {
  if (RestartAd* restart = RestartAd::OnScreen()) restart->OnMainSceneRestart();
}

void ManagerAd::OnAdClk(int /*adType*/) {
  if (RestartAd* restart = RestartAd::OnScreen()) restart->OnAdClicked();
}

// Replaces all three receivers together, so one left unset in the new set is cleared.
void ManagerAd::SetSplitOfferResults(SplitOfferResults receivers) { S().split = std::move(receivers); }

void ManagerAd::SetScreen(GamePlayDialog* screen) {
  S().screen = screen ? screen->GetNode().weak_from_this() : std::weak_ptr<Node>{};
}

GamePlayDialog* ManagerAd::Screen() {
  const std::shared_ptr<Node> node = S().screen.lock();
  // Checks twice: the lock fails once the node is freed, and IsDestroyed catches one that is
  // destroyed but still held elsewhere. The lock ends on return, so callers should fetch the
  // pointer afresh rather than keep it.
  return node && !node->IsDestroyed() ? node->GetComponent<GamePlayDialog>() : nullptr;
}

int ManagerAd::RewardVideoPlayTypeNow() { return S().rewardVideoPlayType; }
int ManagerAd::InterstitialPlayTypeNow() { return S().interstitialPlayType; }

void ManagerAd::ResetState() { S() = AdState{}; }

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ManagerAd", [] {
  ManagerAd::ResetState();
});

}  // namespace gemglide
