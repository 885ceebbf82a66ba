#include "gameplay/dialogs/GameOverDialog.h"

#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "presentation/NumChange.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"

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

Label& AddText(Node& parent, const std::string& name, int size, Vec2 at, Color color = {}) {
  Node& node = parent.AddChild(name);
  node.position = at;
  node.size = {900, static_cast<float>(size)};
  return node.AddComponent<Label>("0", size, color);
}

}  // namespace

void GameOverDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> GameOverDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = Node::Create(kName);
  dialog->size = {1080, 1920};
  dialog->AddComponent<Image>().color = Color::FromBytes(10, 14, 40, 220);  // dims the board
  GameOverDialog& d = dialog->AddComponent<GameOverDialog>();
  AddText(*dialog, "title", 96, {0, 520}).SetText("GAME OVER");
  d.curScore = &AddText(*dialog, "curScore", kBigFont, {0, 200});
  d.newBestScore = &AddText(*dialog, "newBestScore", kBigFont, {0, 200}, Color::FromBytes(255, 214, 64));
  AddText(*dialog, "bestTitle", kBestFont, {0, 40}).SetText("BEST");
  d.bestScore = &AddText(*dialog, "bestScore", kBestFont, {0, -40});
  d.btnAgain = &dialog->AddChild("btnAgain");
  d.btnAgain->position = {0, -560};
  d.btnAgain->size = {520, 160};
  d.btnAgain->AddComponent<Image>().color = Color::FromBytes(60, 190, 90);
  AddText(*d.btnAgain, "text", 72, {0, 0}).SetText("PLAY AGAIN");
  return dialog;
}

void GameOverDialog::Start() {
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
  Delay::Run(
      [this, score, newBest, shown, showAgainLater] {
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
        ManagerLocalData::SaveData();
      },
      kStartDelay, self);
}

void GameOverDialog::ShowAgain() {
  if (btnAgain) btnAgain->SetActive(true);
}

bool GameOverDialog::AgainShown() const { return btnAgain && btnAgain->ActiveSelf(); }

void GameOverDialog::OnBtnClk(const std::string& btnType) {
  if (btnType != "again") return;
  ManagerAudio::PlaySound("sound_ButtonDown");
  GamePlayDialog* screen = Screen();
  ManagerDialog::DestroyDialog(kName);
  if (screen) screen->RestartGame(false);
  ManagerAudio::ResumeBgm();
}

}  // namespace gemglide
