/*
 * Runs a timed offer that ends in one of two answers, "playOn" or "noThx". Start looks up the
 * dialog's parts and takes one of two count-downs: StartShadowCountDown books all its ticks ahead,
 * while StartDropIn hands over to Tick, which starts itself again after each number. Button
 * presses and the end of either count meet in OnBtnClk, where _answered lets just the first answer
 * through. The result goes to the screen given to SetScreen, or to the advert player when there is
 * one.
 */
#include "gameplay/dialogs/SecondChanceDialog.h"

#include "board/GameCounters.h"
#include "data/Constant.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"
#include "engine/Viewport.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/dialogs/DialogParts.h"
#include "gameplay/GamePlayHooks.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/AFData.h"
#include "profile/Player.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// The other looks: the panel drops in, "no thanks" fades in, and each
// number grows in, holds and shrinks away.
constexpr float kDropTime = 0.5f;
constexpr float kNoThxFadeTime = 1.0f;
// One number takes 0.2 + 0.6 + 0.2 = 1 second, so five numbers last 5 seconds after the 0.5 second
// drop.
constexpr float kNumberGrowTime = 0.2f;
constexpr float kNumberHoldTime = 0.6f;
constexpr float kNumberShrinkTime = 0.2f;
// Scene version "3": the count-down animation starts after a pause; its
// tick sounds with each of its five numbers.
constexpr float kShadowDelay = 1.2f;
constexpr float kShadowTickLead = 5.0f / 12.0f;
constexpr float kShadowTickEvery = 4.0f / 3.0f;
constexpr float kShadowLength = kShadowTickEvery * SecondChanceDialog::kCountdownSeconds;
// The score's group is moved left by this much per digit.
constexpr float kScoreShiftPerDigit = 129.0f / 6.0f;

// The screen is a plain pointer that this code never deletes. It is null until SetScreen is called
// and again after a process state reset, so OnBtnClk checks it before use.
GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

}  // namespace

void SecondChanceDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

// Start finds the parts again by their names, so a name changed here must be changed there and in
// StartShadowCountDown too.
std::shared_ptr<Node> SecondChanceDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  SecondChanceDialog& d = dialog->AddComponent<SecondChanceDialog>();
  Node& content = dialog->AddChild("content");
  d.content = &content;
  AddDialogText(content, "title", 88, {0, 560}, "SECOND CHANCE?");
  Node& scoreGroup = content.AddChild("scoreGroup");
  d.curScore = &AddDialogText(scoreGroup, "curScore", 140, {0, 320}, "0");
  d.countDown = &AddDialogText(content, "countDown", 260, {0, 20}, "5");
  // Scene version "3" counts down with this animation instead.
  content.AddChild("countDownShadow2").SetActive(false);
  AddDialogButton(content, "btnPlayOn", {0, -380}, Color::FromBytes(60, 190, 90), "PLAY ON");
  d.btnNoThx = &AddDialogButton(content, "btnNoThx", {0, -580}, Color::FromBytes(90, 90, 110), "NO, THANKS");
  return dialog;
}

void SecondChanceDialog::Start() {
  Node& root = GetNode();
  content = DialogNode(root, "content");
  curScore = DialogLabel(root, "curScore");
  countDown = DialogLabel(root, "countDown");
  btnNoThx = DialogNode(root, "btnNoThx");
  // The text of the score also gives the digit count that StartShadowCountDown needs for its
  // shift.
  const std::string score = std::to_string(Player::GetCurScore());
  if (curScore) curScore->SetText(score);
  CurrentGameStatus().continueShow = true;
  if (Constant::SceneVersion == "3") {
    StartShadowCountDown(static_cast<int>(score.size()));
  } else {
    StartDropIn();
  }
}

void SecondChanceDialog::StartShadowCountDown(int digits) {
  SetTopMaskLight(false);
  // Moves the score's parent, not the label. At 21.5 per digit, a score of 1250 puts the group at
  // x = -86.
  if (curScore && curScore->GetNode().Parent()) {
    curScore->GetNode().Parent()->position.x = -kScoreShiftPerDigit * static_cast<float>(digits);
  }
  if (countDown) countDown->GetNode().SetActive(false);
  // The node is passed as the owner of every delayed call, which ties the pending ticks and the
  // final decline to the dialog's life.
  Node* self = &GetNode();
  Delay::Run(
      [this, self] {
        Node* shadow = content ? content->Find("countDownShadow2") : nullptr;
        if (shadow) shadow->SetActive(true);
        // Its numbers run with the ticks; the end of the animation declines.
        for (int i = 0; i < kCountdownSeconds; ++i) {
          Delay::Run(
              [this] {
                // Here _remainTime only follows the ticks for RemainTime(); the decline below has
                // its own timer and does not read it.
                _remainTime -= 1;
                ManagerAudio::PlaySound("countDown");
              },
              kShadowTickLead + kShadowTickEvery * static_cast<float>(i), self);
        }
        Delay::Run([this] { OnBtnClk("noThx"); }, kShadowLength, self);
      },
      kShadowDelay, self);
}

void SecondChanceDialog::StartDropIn() {
  if (btnNoThx) {
    if (auto* group = btnNoThx->GetComponent<CanvasGroup>()) group->alpha = 0.0f;
  }
  // Each number grows from zero, so the label must be at scale 0 before the first Tick.
  if (countDown) countDown->GetNode().scale = {0.0f, 0.0f};
  if (!content) {
    Tick();
    return;
  }
  // The layout position is kept as the target, then the panel is lifted by one canvas height so
  // that the move brings it back to where it was laid out.
  const Vec2 place = content->position;
  content->position = {place.x, place.y + Viewport::CanvasHeight};
  // The count starts only once the panel has landed, so the drop costs the player none of the five
  // seconds.
  Tweens::Move(*content, place, kDropTime)->SetEase(Ease::OutBack).OnComplete([this] {
    if (btnNoThx) Tweens::Fade(*btnNoThx, 1.0f, kNoThxFadeTime);
    Tick();
  });
}

void SecondChanceDialog::OnDestroy() {
  if (Constant::SceneVersion == "3") SetTopMaskLight(true);
}

void SecondChanceDialog::Tick() {
  // A tween started before the answer may still finish and call back; this stops the count from
  // going on.
  if (_answered) return;
  if (_remainTime <= 0) {
    OnBtnClk("noThx");
    return;
  }
  // Without a label there is no tween to drive the count, so the offer is declined at once instead
  // of staying open.
  if (!countDown) {
    _remainTime = 0;
    OnBtnClk("noThx");
    return;
  }
  Node& number = countDown->GetNode();
  number.SetActive(true);
  // The text is set before the decrease, so "5" is on screen while RemainTime() already gives 4
  // during the hold and the shrink. After "1" has shrunk away, the next Tick finds 0 and declines.
  countDown->SetText(std::to_string(_remainTime));
  Tweens::Scale(number, 1.0f, kNumberGrowTime)->SetEase(Ease::OutBack).OnComplete([this] {
    if (_answered) return;
    _remainTime -= 1;
    ManagerAudio::PlaySound("countDown");
    Node& shown = countDown->GetNode();
    Tweens::Scale(shown, 0.0f, kNumberShrinkTime)->SetDelay(kNumberHoldTime).OnComplete([this] { Tick(); });
  });
}

// False tells the caller that the press was not taken: either the name is unknown or the offer has
// already been answered.
bool SecondChanceDialog::Press(const std::string& name) {
  if (_answered || (name != "playOn" && name != "noThx")) return false;
  OnBtnClk(name);
  return true;
}

void SecondChanceDialog::OnBtnClk(const std::string& btnType) {
  if (_answered) return;
  // Read into a local first, because the code that follows DestroyDialog must not touch the
  // dialog's members.
  GamePlayDialog* screen = Screen();
  if (btnType == "playOn") {
    // Set before any outside call, so a second press or the count running out cannot give a second
    // answer.
    _answered = true;
    GameStatus& counters = CurrentGameStatus();
    counters.continueClk = true;
    counters.videoShow = true;
    Constant::RewardVideoType = "secondChance";
    SendAFOnce(&AFData::video_show, "video_show");
    // The advert layer answers later with a call into the screen; without
    // one the offer cannot be paid for and the game ends as if declined.
    if (const auto& play = RewardAdPlayer()) {
      play(Constant::B43221And1HangSwitch ? RewardVideoPlayType::B43221And1Hang : RewardVideoPlayType::SecondChance);
      ManagerDialog::DestroyDialog(kName);
    } else {
      ManagerDialog::DestroyDialog(kName);
      if (screen) screen->SecondChanceResult(std::nullopt);
    }
  } else if (btnType == "noThx") {
    _answered = true;
    ManagerDialog::DestroyDialog(kName);
    if (screen) screen->ShowGameOverEff();
  }
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("SecondChanceDialog", [] {
  SecondChanceDialog::SetScreen(nullptr);
});

}  // namespace gemglide
