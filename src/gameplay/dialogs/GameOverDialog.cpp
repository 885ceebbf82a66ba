/*
 * Runs the end-of-game board as a timed chain on a copy of the template built here. Start fills in
 * the texts, starts the mascot and, after a short delay, clears the finished game, saves and
 * begins the score count; CountScore ends in ShowAgain, which brings in the button. Until then
 * AgainShown is false and Press refuses. The normal and the new-best look sit side by side in the
 * tree, and Player::IsNewBestStatus decides which one is used. The play screen is a static pointer
 * set through SetScreen and read when the game is cleared and when the next one starts.
 */
#include "gameplay/dialogs/GameOverDialog.h"

#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Skeleton.h"
#include "engine/Tweens.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/HostServices.h"
#include "gameplay/dialogs/DialogParts.h"
#include "presentation/NumChange.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/effects/EffectArt.h"
#include "presentation/milestones/GameOverArt.h"
#include "presentation/milestones/SkeletonGraphicExt.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// These times add up in a chain. At normal game speed a plain score counts from 0.25 s to 1.25 s
// after Start and the button comes at about 1.55 s. A new best waits kNewBestLead longer, so its
// button comes at about 2.25 s.
constexpr float kCountTime = 1.0f;
constexpr float kNewBestLead = 0.7f;
constexpr float kSettle = 0.3f;
constexpr float kStartDelay = 0.25f;
constexpr float kBreathAfter = 2.25f;
constexpr float kSighEvery = 8.0f;
constexpr int kBigFont = 220;
constexpr int kMediumFont = 200;
constexpr int kSmallFont = 170;
constexpr int kBigBelow = 100000;
constexpr int kMediumBelow = 1000000;
constexpr int kBestFont = 64;
constexpr int kCaptionFont = 64;
constexpr int kThreeStarsBelow = 10000;
constexpr float kBestDigitShift = 25.0f;
constexpr Vec2 kAgainAt{0.0f, -700.0f};
constexpr Vec2 kAgainAtNewBest{0.0f, -560.0f};
constexpr Vec2 kShadowOffset{6.0f, -8.0f};
constexpr float kManScale = 1.3f;
const Color kShadow = Color::FromBytes(20, 16, 40);
const Color kGold = Color::FromBytes(255, 214, 64);
constexpr const char* kManIntro = "GG_1";
constexpr const char* kManSigh = "GG_daiji1";
constexpr const char* kManIdle = "GG_daiji";

// Returned by reference so that SetScreen can assign through it. It is null until a screen is set
// and again after a state reset, so Start checks it before use.
GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

// Larger scores get a smaller font so that the extra digits fit: 99999 gives 220, 100000 gives 200
// and 1000000 gives 170.
int FontFor(int score) {
  if (score < kBigBelow) return kBigFont;
  if (score < kMediumBelow) return kMediumFont;
  return kSmallFont;
}

// "title_score": the caption, the shadow text "scoreBlack" and, on top of
// it, the texts named in `front` (the last is the front text).
Node& ScoreTitle(Node& group, const std::string& caption, Color captionColor, std::initializer_list<std::pair<const char*, Color>> front) {
  Node& title = group.AddChild("title_score");
  title.size = {900, 100};
  title.AddComponent<Label>(caption, kCaptionFont, captionColor).GetNode().position = {0, 0};
  Label& shadow = AddDialogText(title, "scoreBlack", kBigFont, {kShadowOffset.x, -170 + kShadowOffset.y}, "0", kShadow);
  // The front texts are children of the shadow, so the negated offset cancels the shadow's own:
  // -178 + 8 puts them at y -170 in the title, with the shadow left showing 6 to the right and 8
  // below.
  for (const auto& [name, color] : front) AddDialogText(shadow.GetNode(), name, kBigFont, {-kShadowOffset.x, -kShadowOffset.y}, "0", color);
  return title;
}

// Replaces what runs on track 0. A null node or one without a SkeletonAnimation is skipped, so
// callers can pass the result of Find unchecked.
void Play(Node* node, const std::string& animation, bool loop) {
  if (auto* anim = node ? node->GetComponent<SkeletonAnimation>() : nullptr) anim->SetAnimation(0, animation, loop);
}

}  // namespace

void GameOverDialog::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> GameOverDialog::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  dialog->AddComponent<GameOverDialog>();
  AddDialogText(*dialog, "title", 96, {0, 800}, "GAME OVER");
  Node& obj = dialog->AddChild("groupObj");
  obj.position = {0, 520};
  Node& man = obj.AddChild("man");
  man.scale = {kManScale, kManScale};
  man.AddComponent<SkeletonGraphicExt>().decorative = true;
  Node& fx = dialog->AddChild("scoreFx");
  fx.AddComponent<SkeletonAnimation>(GameOverArt::BoardSkeleton());

  Node& normal = dialog->AddChild("group");
  normal.position = {0, 120};
  ScoreTitle(normal, "SCORE", Color{}, {{"score", Color{}}});

  Node& best = dialog->AddChild("groupNewBest");
  best.position = {0, 120};
  best.AddChild(GameOverArt::MakeHG2()).position = {0, -170};
  best.AddChild(GameOverArt::MakeHG1()).position = {0, -120};
  Node& title = ScoreTitle(best, "NEW BEST", kGold, {{"scoreWhite", Color{}}, {"score", kGold}});
  // The sixth character of the name is the number of stars, so "xing_3" gives '3' - '0' = 3. A new
  // row name must keep its digit there. Both rows stay hidden until CountScore picks one by score.
  for (const char* row : {"xing_3", "xing_5"}) {
    Node& stars = title.AddChild(GameOverArt::MakeStarRow(row, row[5] - '0'));
    stars.position = {0, 110};
    stars.SetActive(false);
  }

  Node& bestGroup = dialog->AddChild("bestGroup");
  bestGroup.position = {0, -300};
  AddDialogText(bestGroup, "bestTitle", kBestFont, {0, 70}, "BEST");
  Node& bestRow = bestGroup.AddChild("bestScoreGroup");
  Node& crown = bestRow.AddChild("crown");
  crown.size = {70, 70};
  crown.position = {-20, 0};
  crown.AddComponent<Image>(EffectArt::StarShape("Eff/BestCrown", 96, kGold)).raycastTarget = false;
  Label& bestText = AddDialogText(bestRow, "bestScore", kBestFont, {30 + 450, 0});
  bestText.align = TextAlign::Left;

  Node& again = AddDialogButton(*dialog, "btnAgain", kAgainAt, Color::FromBytes(60, 190, 90), "PLAY AGAIN");
  Node& glow = again.AddChild("btnFx");
  glow.AddComponent<SkeletonAnimation>(GameOverArt::ButtonSkeleton()).decorative = true;
  // First in the child order, so the glow comes before the button's other children instead of on
  // top of them.
  glow.SetAsFirstSibling();
  return dialog;
}

// Returns the texts from back to front: two in the normal look, and three for a new best, where
// "scoreWhite" lies between shadow and front. The look is read from Player on each call, so the
// new-best status has to stay the same until the count is over, or the count would move to the
// hidden group.
std::vector<Label*> GameOverDialog::ScoreLabels() const {
  const bool newBest = Player::IsNewBestStatus();
  Node* shadow = GetNode().Find(std::string(newBest ? "groupNewBest" : "group") + "/title_score/scoreBlack");
  std::vector<Label*> labels;
  if (!shadow) return labels;
  if (auto* label = shadow->GetComponent<Label>()) labels.push_back(label);
  for (const char* name : {"scoreWhite", "score"}) {
    if (Node* front = shadow->Find(name)) labels.push_back(front->GetComponent<Label>());
  }
  return labels;
}

void GameOverDialog::Start() {
  Node& root = GetNode();
  // Both groups hold a text named "score", so each search starts at its own group; a search from
  // the root could not tell them apart.
  curScore = DialogLabel(*root.Find("group"), "score");
  newBestScore = DialogLabel(*root.Find("groupNewBest"), "score");
  bestScore = DialogLabel(root, "bestScore");
  btnAgain = DialogNode(root, "btnAgain");
  groupObj = DialogNode(root, "groupObj");
  _started = true;
  ManagerAudio::PauseBgm();
  if (btnAgain) btnAgain->SetActive(false);
  const int score = Player::GetCurScore();
  const bool newBest = Player::IsNewBestStatus();
  // Shows the best score as it stands before the game is cleared. With a new best, the count in
  // the delayed step below moves it on from here.
  if (bestScore) bestScore->SetText(std::to_string(Player::GetBestScore()));
  PlaceBestScore();
  if (newBest) HostServices::VibratorStart(Vibration::bestscore_roundover);
  if (Node* hidden = root.Find(newBest ? "group" : "groupNewBest")) hidden->SetActive(false);
  for (Label* label : ScoreLabels()) {
    // The size comes from the final score, not from the "0" shown first, so the text does not
    // shrink in the middle of the count.
    label->SetFontSize(FontFor(score));
    label->SetText("0");
  }
  StartMascot();
  Delay::Run(
      [this, score, newBest] {
        SetTopMaskLight(false);
        Node& self = GetNode();
        if (newBest) {
          Node* hg1 = self.Find("groupNewBest/HG1");
          Node* hg2 = self.Find("groupNewBest/HG2");
          // Each effect plays its opening once, and the looping animation is then queued behind it
          // on the same track. SetAnimation has to come first, because it would replace an
          // animation that was already queued.
          Play(hg1, "animation6", false);
          Play(hg2, "animation7", false);
          for (auto [node, next] : {std::pair{hg1, "animation4"}, std::pair{hg2, "animation3"}}) {
            if (auto* anim = node ? node->GetComponent<SkeletonAnimation>() : nullptr) anim->AddAnimation(0, next, true);
          }
          if (btnAgain) btnAgain->position = kAgainAtNewBest;
        }
        // There is nothing to count from 0 to 0, so the button appears at once, without the score
        // effect, the count or a star row.
        if (score == 0) {
          ShowAgain();
        } else {
          Delay::Run([this, score, newBest] { CountScore(score, newBest); }, newBest ? kNewBestLead : 0.0f, &self);
        }
        // Comes before GetBestScore is read as the target of the count below, and before SaveData,
        // so both work with the state after the game was cleared.
        if (Screen()) Screen()->ClearBlocksData();
        if (newBest && bestScore) {
          ManagerAudio::PlaySound("newRecord");
          // The row is placed again during the count and at its end, because its offset depends on
          // how many digits the text has.
          NumChange(*bestScore, Player::GetBestScore(), kCountTime, [this] { PlaceBestScore(); }, false, [this] {
            ManagerAudio::PlaySound("numChange");
            PlaceBestScore();
          });
        }
        PlaceBestScore();
        Statistics::SendGameOverData();
        ManagerLocalData::SaveData();
      },
      kStartDelay, &root);
}

// Drives the texts from one tween, so the layers show the same number in each step. Fractions are
// cut off: a score of 777 shows 388 halfway. The callbacks hold a weak pointer and look the dialog
// up again, since the board may be closed while the count or the pause after it is still running.
void GameOverDialog::CountScore(int score, bool newBest) {
  Node& self = GetNode();
  Play(self.Find("scoreFx"), GameOverArt::ScoreAnim, false);
  std::weak_ptr<Node> weak = self.weak_from_this();
  // One count for all the layered texts; it ignores the game's time scale.
  Tweens::Value(0.0f, static_cast<float>(score), kCountTime, [weak](float v) {
    const auto node = weak.lock();
    auto* dialog = node ? node->GetComponent<GameOverDialog>() : nullptr;
    if (!dialog) return;
    for (Label* label : dialog->ScoreLabels()) label->SetText(std::to_string(static_cast<int>(v)));
    ManagerAudio::PlaySound("numChange");
  })
      ->SetUnscaled()
      .SetEase(Ease::Linear)
      .OnComplete([weak, score, newBest] {
        const auto node = weak.lock();
        if (!node) return;
        Delay::Run(
            [weak, score, newBest] {
              const auto n = weak.lock();
              auto* dialog = n ? n->GetComponent<GameOverDialog>() : nullptr;
              if (!dialog) return;
              if (newBest) {
                // 9999 shows "xing_3" and 10000 shows "xing_5". A score that is not a new best
                // gets no row.
                if (Node* row = n->Find(std::string("groupNewBest/title_score/") + (score < kThreeStarsBelow ? "xing_3" : "xing_5"))) {
                  row->SetActive(true);
                }
              }
              dialog->ShowAgain();
            },
            kSettle, node.get());
      });
}

void GameOverDialog::StartMascot() {
  Node* man = groupObj ? groupObj->Find("man") : nullptr;
  auto* graphic = man ? man->GetComponent<SkeletonGraphicExt>() : nullptr;
  if (!graphic) return;
  // Hidden while its data loads. If loading fails, the callback returns early and the mascot stays
  // hidden, while the rest of the board goes on without it.
  man->SetActive(false);
  graphic->skeletonDataAsset = Assets::Get<SkeletonData>("man_sket");
  graphic->material = Assets::Get<SkeletonMaterial>("man_mat");
  std::weak_ptr<Node> weak = man->weak_from_this();
  graphic->InitializeAsync(false, [this, weak](bool ok) {
    const auto node = weak.lock();
    auto* anim = node ? node->GetComponent<SkeletonAnimation>() : nullptr;
    if (!ok || !anim) return;
    // The chain runs from kManIntro to kManSigh to MascotSigh, which loops the idle and later
    // plays kManSigh again; the end of that sigh leads back here. The looping idle matches neither
    // branch, so its repeats start no further timers.
    anim->onComplete = [this](const TrackEntry& entry) {
      if (entry.animation == kManIntro) {
        Play(groupObj->Find("man"), kManSigh, false);
      } else if (entry.animation == kManSigh) {
        MascotSigh();
      }
    };
    anim->SetAnimation(0, kManIntro, false);
    // Shown after the first animation is set, so the mascot does not appear without a pose.
    node->SetActive(true);
  });
}

// Runs at the end of each sigh and sets up just one more, so there is one pending timer per round.
// The 8 seconds count from the start of the idle, not from the start of the previous sigh.
void GameOverDialog::MascotSigh() {
  Node* man = groupObj ? groupObj->Find("man") : nullptr;
  if (!man) return;
  Play(man, kManIdle, true);
  std::weak_ptr<Node> weak = man->weak_from_this();
  Delay::Run(
      [weak] {
        if (const auto m = weak.lock()) Play(m.get(), kManSigh, false);
      },
      kSighEvery, man);
}

void GameOverDialog::PlaceBestScore() {
  if (!bestScore) return;
  if (Node* row = bestScore->GetNode().Parent()) {
    // The number is left-aligned and grows to the right, so the whole row, crown included, moves
    // left by 25 per character to stay near the middle: "12345" gives x = -125.
    row->position.x = -kBestDigitShift * static_cast<float>(bestScore->Text().size());
  }
}

// Undoes the switch-off made in Start's delayed step. It does not check whether that step ran.
void GameOverDialog::OnDestroy() { SetTopMaskLight(true); }

void GameOverDialog::ShowAgain() {
  if (!btnAgain) return;
  btnAgain->SetActive(true);
  Node* fx = btnAgain->Find("btnFx");
  Play(fx, GameOverArt::ButtonPopAnim, false);
  // The pop, then the button breathes.
  btnAgain->scale = {0.6f, 0.6f};
  // Grows from 0.6 to full size, and OutBack overshoots a little before it settles, which makes
  // the pop. The breathing loop replaces the pop animation 2.25 s after this call.
  Tweens::Scale(*btnAgain, 1.0f, kSettle)->SetEase(Ease::OutBack);
  std::weak_ptr<Node> weak = btnAgain->weak_from_this();
  Delay::Run(
      [weak] {
        if (const auto b = weak.lock()) Play(b->Find("btnFx"), GameOverArt::ButtonBreathAnim, true);
      },
      kBreathAfter, btnAgain);
}

bool GameOverDialog::AgainShown() const { return _started && btnAgain && btnAgain->ActiveSelf(); }

// Returns true only when the press was acted on; before the button is up, the same press does
// nothing.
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
  // Without this, the static pointer would carry the old screen over into the fresh state.
  GameOverDialog::SetScreen(nullptr);
});

}  // namespace gemglide
