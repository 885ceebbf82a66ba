#include "gameplay/dialogs/GameOverDialog.h"

#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/HostServices.h"
#include "gameplay/dialogs/DialogParts.h"
#include "presentation/NumChange.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr float kCountTime = 1.0f;
constexpr float kNewBestLead = 0.7f;
constexpr float kSettle = 0.3f;
constexpr float kStartDelay = 0.25f;
constexpr int kBigFont = 220;
constexpr int kMediumFont = 200;
constexpr int kSmallFont = 170;
constexpr int kBigBelow = 100000;
constexpr int kMediumBelow = 1000000;
constexpr int kBestFont = 64;

GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

int FontFor(int score) {
  if (score < kBigBelow) return kBigFont;
  if (score < kMediumBelow) return kMediumFont;
  return kSmallFont;
}

}  // namespace

void GameOverDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> GameOverDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  GameOverDialog& d = dialog->AddComponent<GameOverDialog>();
  AddDialogText(*dialog, "title", 96, {0, 520}, "GAME OVER");
  d.curScore = &AddDialogText(*dialog, "curScore", kBigFont, {0, 200});
  d.newBestScore = &AddDialogText(*dialog, "newBestScore", kBigFont, {0, 200}, "0", Color::FromBytes(255, 214, 64));
  AddDialogText(*dialog, "bestTitle", kBestFont, {0, 40}, "BEST");
  d.bestScore = &AddDialogText(*dialog, "bestScore", kBestFont, {0, -40});
  d.btnAgain = &AddDialogButton(*dialog, "btnAgain", {0, -560}, Color::FromBytes(60, 190, 90), "PLAY AGAIN");
  return dialog;
}

void GameOverDialog::Start() {
  Node& root = GetNode();
  curScore = DialogLabel(root, "curScore");
  newBestScore = DialogLabel(root, "newBestScore");
  bestScore = DialogLabel(root, "bestScore");
  btnAgain = DialogNode(root, "btnAgain");
  _started = true;
  ManagerAudio::PauseBgm();
  if (btnAgain) btnAgain->SetActive(false);
  const int score = Player::GetCurScore();
  const bool newBest = Player::IsNewBestStatus();
  if (bestScore) bestScore->SetText(std::to_string(Player::GetBestScore()));
  Label* shown = newBest ? newBestScore : curScore;
  Label* hidden = newBest ? curScore : newBestScore;
  if (hidden) hidden->GetNode().SetActive(false);
  if (shown) {
    shown->SetFontSize(FontFor(score));
    shown->SetText("0");
  }
  Node* self = &GetNode();
  // Delayed calls owned by the dialog die with it; the count's end looks the
  // dialog up again in case it was closed meanwhile.
  std::weak_ptr<Node> weak = self->shared_from_this();
  const auto showAgainLater = [weak] {
    if (auto node = weak.lock()) {
      Delay::Run(
          [weak] {
            if (auto n = weak.lock()) {
              if (auto* d = n->GetComponent<GameOverDialog>()) d->ShowAgain();
            }
          },
          kSettle, node.get());
    }
  };
  if (newBest) HostServices::VibratorStart(Vibration::bestscore_roundover);
  Delay::Run(
      [this, score, newBest, shown, showAgainLater] {
        SetTopMaskLight(false);
        if (score == 0) {
          ShowAgain();
        } else {
          const float lead = newBest ? kNewBestLead : 0.0f;
          Delay::Run(
              [score, shown, showAgainLater] {
                if (!shown) return;
                NumChange(*shown, score, kCountTime, [] { ManagerAudio::PlaySound("numChange"); }, false,
                          showAgainLater);
              },
              lead, &GetNode());
        }
        const int previousBest = Player::GetBestScore();
        if (Screen()) Screen()->ClearBlocksData();
        if (newBest && bestScore) {
          ManagerAudio::PlaySound("newRecord");
          bestScore->SetText(std::to_string(previousBest));
          NumChange(*bestScore, Player::GetBestScore(), kCountTime, nullptr, false,
                    [] { ManagerAudio::PlaySound("numChange"); });
        }
        Statistics::SendGameOverData();
        ManagerLocalData::SaveData();
      },
      kStartDelay, self);
}

void GameOverDialog::OnDestroy() { SetTopMaskLight(true); }

void GameOverDialog::ShowAgain() {
  if (btnAgain) btnAgain->SetActive(true);
}

bool GameOverDialog::AgainShown() const { return _started && btnAgain && btnAgain->ActiveSelf(); }

bool GameOverDialog::Press(const std::string& name) {
  if (name != "again" || !AgainShown()) return false;
  OnBtnClk(name);
  return true;
}

void GameOverDialog::OnBtnClk(const std::string& btnType) {
  if (btnType != "again") return;
  PlayAgain(kName, Screen());
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("GameOverDialog", [] {
  GameOverDialog::SetScreen(nullptr);
});

}  // namespace gemglide
