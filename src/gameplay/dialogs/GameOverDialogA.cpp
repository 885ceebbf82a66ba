/*
 * Runs a game-over board whose button waits for two independent tracks. Start finds the parts of
 * this copy, clears and saves the finished game, starts the score counts and then launches both
 * tracks: the star row, and the achievement rows that slide in from the left. Each track ends by
 * setting its own flag, _starEffEnd or _aEnd, and calling ShowPlayAgainBtn, which acts once both
 * are set. A track that has nothing to show must still set its flag, or the button would not come.
 */
#include "gameplay/dialogs/GameOverDialogA.h"

#include <array>

#include "board/GameCounters.h"
#include "data/Constant.h"
#include "data/Tools.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/HostServices.h"
#include "gameplay/dialogs/DialogParts.h"
#include "presentation/NumChange.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/Achievement.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"
#include "presentation/milestones/GameOverDogGroup.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

constexpr float kCountTime = 1.0f;
constexpr float kAfterStars = 0.5f;
constexpr float kRowSlide = 0.3f;
constexpr float kRowStagger = 0.1f;
constexpr float kRowCount = 0.2f;
// Has to stay later than the last row's finish: row 4 starts at 0.4 s, slides until 0.7 s and
// counts until 0.9 s, so percents at 1.1 s follow settled numbers. More rows or slower ones need a
// larger value.
constexpr float kPercentAfter = 1.1f;
constexpr float kPercentHold = 0.5f;
constexpr float kFadeIn = 0.5f;
constexpr float kRowHeight = 90.0f;
constexpr Vec2 kScorePlace{0.0f, 100.0f};
constexpr float kBoardTop = -120.0f;
constexpr Vec2 kStarsAt{0.0f, 550.0f};
constexpr float kStarsScale = 2.0f;

GamePlayDialog*& Screen() {
  static GamePlayDialog* screen = nullptr;
  return screen;
}

// Ties a row's title to the counter it shows and to the function that turns this counter into a
// percent. The counter is a pointer to member, read as counters.*row.value, so one loop serves all
// rows.
struct Row {
  const char* title;
  int GameStatus::*value;
  int (*percent)(int);
};

// The order here is the order on screen and the index used by RowValue and RowPercent. Change
// kAchievementRows along with the list: a shorter list would still compile, but leave entries with
// null pointers for the loops to use.
const std::array<Row, GameOverDialogA::kAchievementRows> kRows = {{
    {"LINES CLEARED", &GameStatus::RemoveNumber, &Achievement::GetPercentByRemoveNumber},
    {"FROZEN CLEARED", &GameStatus::RemoveFrozen, &Achievement::GetPercentByIceNumber},
    {"COMBO TIMES", &GameStatus::ComboNumber, &Achievement::GetPercentByComboNumber},
    {"KEEP SCORING", &GameStatus::StepScore, &Achievement::GetPercentByStepScore},
    {"SKILLFUL MOVES", &GameStatus::clearTypeC, &Achievement::GetPercentBySkillMovesNumber},
}};

}  // namespace

void GameOverDialogA::SetScreen(GamePlayDialog* screen) { Screen() = screen; }

std::shared_ptr<Node> GameOverDialogA::MakeTemplate() {
  std::shared_ptr<Node> dialog = MakeDialogRoot(kName);
  GameOverDialogA& d = dialog->AddComponent<GameOverDialogA>();
  d.groupObj = &dialog->AddChild("groupObj");
  // Kept in a member and not added to the dialog's tree, so Start does not look it up by name like
  // the other parts; ShowStars makes a copy from it.
  d.dogGroup = GameOverDogGroup::MakeTemplate();
  d.curScore = &AddDialogText(*dialog, "curScore", 180, {0, 300});
  // Takes the same place as curScore. Start hides one of the two, depending on whether the game
  // set a new best.
  d.newBestScore = &AddDialogText(*dialog, "newBestScore", 180, {0, 300}, "0", Color::FromBytes(255, 214, 64));
  d.bestScore = &AddDialogText(*dialog, "bestScore", 60, {0, 160});
  d.achievementGroup = &dialog->AddChild("achievementGroup");
  d.achievementGroup->position = {0, kBoardTop};
  d.btnAgain = &AddDialogButton(*dialog, "btnAgain", {0, -700}, Color::FromBytes(60, 190, 90), "PLAY AGAIN");
  return dialog;
}

void GameOverDialogA::Start() {
  Node& root = GetNode();
  groupObj = DialogNode(root, "groupObj");
  curScore = DialogLabel(root, "curScore");
  newBestScore = DialogLabel(root, "newBestScore");
  bestScore = DialogLabel(root, "bestScore");
  achievementGroup = DialogNode(root, "achievementGroup");
  btnAgain = DialogNode(root, "btnAgain");
  _started = true;
  if (btnAgain) btnAgain->SetActive(false);
  ManagerAudio::PauseBgm();
  // Score and new-best status are read before ClearBlocksData, so the counts below use the values
  // of the game that has just ended.
  const int score = Player::GetCurScore();
  const bool newBest = Player::IsNewBestStatus();
  if (Screen()) Screen()->ClearBlocksData();  // the best score is banked first
  if (curScore) curScore->SetText("0");
  if (newBestScore) newBestScore->SetText("0");
  if (bestScore) bestScore->SetText(std::to_string(Player::GetBestScore()));
  (newBest ? curScore : newBestScore)->GetNode().SetActive(false);
  const auto numChange = [] { ManagerAudio::PlaySound("numChange"); };
  if (newBest) {
    HostServices::VibratorStart(Vibration::bestscore_roundover);
    ManagerAudio::PlaySound("newRecord");
    NumChange(*newBestScore, score, kCountTime, nullptr, false, numChange);
    NumChange(*bestScore, Player::GetBestScore(), kCountTime, nullptr, false, numChange);
  } else {
    NumChange(*curScore, score, kCountTime, nullptr, false, numChange);
  }
  Statistics::SendGameOverData();
  ManagerLocalData::SaveData();
  ShowStars();
  if (Constant::AchievementSwitch) {
    BuildAchievementBoard();
  } else {
    // With achievements off, this track counts as finished at once. The call shows nothing while
    // the stars are still running; their end makes the call that does.
    _aEnd = true;
    ShowPlayAgainBtn();
  }
  // The board shows the game's score alone, under the stars.
  if (bestScore) bestScore->GetNode().SetActive(false);
  for (Label* text : {curScore, newBestScore}) {
    // Overrides the template's y of 300 for both texts, so the score lands in the same place
    // whichever one is visible.
    if (text) text->GetNode().position = kScorePlace;
  }
}

void GameOverDialogA::ShowStars() {
  _stars = Player::ScoreToStar(Player::GetCurScore());
  // Shared by each way out of this function, so a missing part skips the stars but still releases
  // the button after the same half second.
  const auto starsDone = [this] {
    Delay::Run(
        [this] {
          _starEffEnd = true;
          ShowPlayAgainBtn();
        },
        kAfterStars, &GetNode());
  };
  if (!groupObj || !dogGroup) {
    starsDone();
    return;
  }
  std::shared_ptr<Node> stars = Instantiate(*dogGroup, groupObj);
  stars->position = kStarsAt;
  stars->scale = {kStarsScale, kStarsScale};
  auto* row = stars->GetComponent<GameOverDogGroup>();
  if (!row) {
    starsDone();
    return;
  }
  row->SetText(Player::IsNewBestStatus() ? "newBest" : "normal");
  // Set before the effect starts, so its end cannot come before there is a callback to receive it.
  row->SetEndCallback(starsDone);
  row->ShowStarEff(_stars);
}

// The rows are built when LoadData calls back, which may be after the board has closed, so the
// callback holds a weak pointer instead of `this`. Its result is not looked at: the rows appear
// whether or not the load succeeded.
void GameOverDialogA::BuildAchievementBoard() {
  std::weak_ptr<Node> weak = GetNode().shared_from_this();
  Achievement::LoadData([weak](const TaskResult&) {
    auto node = weak.lock();
    auto* d = node ? node->GetComponent<GameOverDialogA>() : nullptr;
    if (!d || !d->achievementGroup) return;
    const GameStatus& counters = CurrentGameStatus();
    // A screen width that is not set falls back to 1080, since a width of 0 would place the rows
    // at their final x with no slide to see.
    const float screenWidth = Constant::ScreenWidth > 0 ? Constant::ScreenWidth : 1080.0f;
    for (int i = 0; i < kAchievementRows; ++i) {
      const Row& row = kRows[static_cast<std::size_t>(i)];
      Node& line = d->achievementGroup->AddChild("row" + std::to_string(i));
      // Rows start one screen width to the left and stack downwards by their centres: row 0 at y
      // -45, row 4 at y -405.
      line.position = {-screenWidth, -kRowHeight / 2 - kRowHeight * static_cast<float>(i)};
      AddDialogText(line, "title", 44, {-220, 0}, row.title);
      AddDialogText(line, "num", 44, {180, 0}, "0");
      const int percent = row.percent(counters.*row.value);
      Label& pct = AddDialogText(line, "percent", 40, {360, 0}, std::to_string(percent) + "%", Color::FromBytes(120, 220, 255));
      // The text is complete but hidden until the percent step below, and RowPercent gives "" for
      // it until then.
      pct.GetNode().SetActive(false);
      const int value = counters.*row.value;
      // The row may be gone with its dialog by the time the slide ends.
      std::weak_ptr<Node> weakLine = line.shared_from_this();
      Delay::Run(
          [weakLine, value] {
            auto l = weakLine.lock();
            if (!l) return;
            Tweens::MoveX(*l, 0.0f, kRowSlide)->SetEase(Ease::OutCirc).OnComplete([weakLine, value] {
              auto m = weakLine.lock();
              Node* num = m ? m->Find("num") : nullptr;
              // The number starts counting when its slide has ended, so it reads "0" while the row
              // moves.
              if (auto* label = num ? num->GetComponent<Label>() : nullptr) NumChange(*label, value, kRowCount);
            });
          },
          kRowStagger * static_cast<float>(i), node.get());
    }
    Delay::Run(
        [weak] {
          auto n = weak.lock();
          auto* dlg = n ? n->GetComponent<GameOverDialogA>() : nullptr;
          if (!dlg) return;
          bool any = false;
          const GameStatus& c = CurrentGameStatus();
          for (int i = 0; i < kAchievementRows; ++i) {
            const Row& row = kRows[static_cast<std::size_t>(i)];
            // A row whose percent is 0 or less keeps it hidden. If this holds for all rows, `any`
            // stays false and the track finishes without the extra half second for reading.
            if (row.percent(c.*row.value) <= 0) continue;
            if (Node* pct = dlg->achievementGroup->Find("row" + std::to_string(i) + "/percent")) pct->SetActive(true);
            any = true;
          }
          const auto finish = [weak] {
            auto m = weak.lock();
            if (auto* x = m ? m->GetComponent<GameOverDialogA>() : nullptr) {
              x->_aEnd = true;
              x->ShowPlayAgainBtn();
            }
          };
          if (any) {
            Delay::Run(finish, kPercentHold, n.get());
          } else {
            finish();
          }
        },
        kPercentAfter, node.get());
  });
}

// Called at the end of both tracks, in whichever order they finish; the first call returns because
// the other flag is still false. The ActiveSelf check keeps a later call from starting the fade
// again.
void GameOverDialogA::ShowPlayAgainBtn() {
  if (!_aEnd || !_starEffEnd || !btnAgain || btnAgain->ActiveSelf()) return;
  btnAgain->SetActive(true);
  // Starts from transparent; with the alpha left at 1 there would be nothing to fade in.
  if (auto* group = btnAgain->GetComponent<CanvasGroup>()) group->alpha = 0.0f;
  Tweens::Fade(*btnAgain, 1.0f, kFadeIn);
}

bool GameOverDialogA::AgainShown() const { return _started && btnAgain && btnAgain->ActiveSelf(); }

// Reads the text as it is on screen, so during the count it gives a number in between. Before the
// rows are built, or for an index without a row, it is "".
std::string GameOverDialogA::RowValue(int row) const {
  Node* n = achievementGroup ? achievementGroup->Find("row" + std::to_string(row) + "/num") : nullptr;
  auto* label = n ? n->GetComponent<Label>() : nullptr;
  return label ? label->Text() : "";
}

std::string GameOverDialogA::RowPercent(int row) const {
  Node* n = achievementGroup ? achievementGroup->Find("row" + std::to_string(row) + "/percent") : nullptr;
  auto* label = n && n->ActiveSelf() ? n->GetComponent<Label>() : nullptr;
  return label ? label->Text() : "";
}

void GameOverDialogA::OnBtnClk(const std::string& btnType) {
  if (btnType != "again") return;
  PlayAgain(kName, Screen());
}

// Refuses until the button is up, so a press by name cannot skip the stars or the achievement
// rows.
bool GameOverDialogA::Press(const std::string& name) {
  if (name != "again" || !AgainShown()) return false;
  OnBtnClk(name);
  return true;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("GameOverDialogA", [] {
  // Drops the screen pointer, so a board opened after the reset does not act on the old one.
  GameOverDialogA::SetScreen(nullptr);
});

}  // namespace gemglide
