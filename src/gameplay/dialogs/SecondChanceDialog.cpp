#include "gameplay/dialogs/SecondChanceDialog.h"

#include "board/GameCounters.h"
#include "data/Constant.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/dialogs/DialogParts.h"
#include "gameplay/GamePlayHooks.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/AFData.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

constexpr float kSecond = 1.0f;

GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

}  // namespace

void SecondChanceDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> SecondChanceDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  SecondChanceDialog& d = dialog->AddComponent<SecondChanceDialog>();
  AddDialogText(*dialog, "title", 88, {0, 560}, "SECOND CHANCE?");
  d.curScore = &AddDialogText(*dialog, "curScore", 140, {0, 320}, "0");
  d.countDown = &AddDialogText(*dialog, "countDown", 260, {0, 20}, "5");
  AddDialogButton(*dialog, "btnPlayOn", {0, -380}, Color::FromBytes(60, 190, 90), "PLAY ON");
  AddDialogButton(*dialog, "btnNoThx", {0, -580}, Color::FromBytes(90, 90, 110), "NO, THANKS");
  return dialog;
}

void SecondChanceDialog::Start() {
  if (Constant::SceneVersion == "3") SetTopMaskLight(false);
  if (curScore) curScore->SetText(std::to_string(Player::GetCurScore()));
  CurrentGameStatus().continueShow = true;
  Tick();
}

void SecondChanceDialog::OnDestroy() {
  if (Constant::SceneVersion == "3") SetTopMaskLight(true);
}

void SecondChanceDialog::Tick() {
  if (_answered) return;
  if (_remainTime <= 0) {
    OnBtnClk("noThx");
    return;
  }
  if (countDown) countDown->SetText(std::to_string(_remainTime));
  ManagerAudio::PlaySound("countDown");
  _remainTime -= 1;
  Delay::Run([this] { Tick(); }, kSecond, &GetNode());
}

bool SecondChanceDialog::Press(const std::string& name) {
  if (_answered || (name != "playOn" && name != "noThx")) return false;
  OnBtnClk(name);
  return true;
}

void SecondChanceDialog::OnBtnClk(const std::string& btnType) {
  if (_answered) return;
  GamePlayDialog* screen = Screen();
  if (btnType == "playOn") {
    _answered = true;
    GameStatus& counters = CurrentGameStatus();
    counters.continueClk = true;
    counters.videoShow = true;
    Constant::RewardVideoType = "secondChance";
    SendAFOnce(&AFData::video_show, "video_show");
    ManagerDialog::DestroyDialog(kName);
    // The advert answers later with its result; without an advert layer the
    // offer cannot be paid for and the game ends as if declined.
    if (const auto& play = RewardAdPlayer()) {
      play([screen](std::optional<bool> success) {
        if (screen) screen->SecondChanceResult(success);
      });
    } else if (screen) {
      screen->SecondChanceResult(std::nullopt);
    }
  } else if (btnType == "noThx") {
    _answered = true;
    ManagerDialog::DestroyDialog(kName);
    if (screen) screen->ShowGameOverEff();
  }
}

}  // namespace gemglide
