// The play screen outside the turn: a new game or the resumed one, restart,
// the idle hint and the per-frame timers.
#include "board/GameCounters.h"
#include "board/ReadyQueue.h"
#include "data/Constant.h"
#include "data/Log.h"
#include "engine/Assets.h"
#include "engine/FrameRequests.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/GamePlayHooks.h"
#include "gameplay/HostServices.h"
#include "gameplay/dialogs/B43221Dialog.h"
#include "gameplay/modes/DailyBoard.h"
#include "presentation/AchievementTips.h"
#include "presentation/BlockItem.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/TopMask.h"
#include "presentation/milestones/BgGroupEff.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"
#include "profile/StoreKeys.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// Takes the play screen from its start to the first playable turn, then counts idle time frame by
// frame. StartScreen waits for the level tables and the block item template, and ContinueStart
// enters the game through ResetData, which either rebuilds the stored board or deals a new one.
// Both ways finish in MoveEnd, and input stays shut until then. RestartGame drops the stored board
// first, which is what sends ResetData down the new-game way. The function slots near the top hold
// callbacks shared with the split offers.
constexpr const char* kBoardKey = "BLOCKS_DATA";
// Per-frame counters add a fixed frame, not the measured one.
constexpr float kFixedFrame = 1.0f / 60.0f;
// In this guide step the first row drawn loses its second record; see ResetData.
constexpr int kGuideStepDropsSecondRecord = 1;
// Added to UpAnimTime so that the next step of a new game starts just after the row's rise has
// ended, not on the same instant.
constexpr float kStartRiseLead = 0.01f;
constexpr int kGameStartStatus = 3;
constexpr float kMusicVolume = 0.2f;
// A player this good has no use for the ice tip.
constexpr int kIceTipScore = 4000;
// The banner waits this long after the request.
constexpr float kBannerDelay = 5.0f;
constexpr float kTallScreenTopLift = 50.0f;

GameStatus& Counters() { return CurrentGameStatus(); }

}  // namespace

// A function-local static is built on first use, so a setter or the reset hook at the end can run
// during static initialisation whatever the link order. The slot is empty until set, and calling
// an empty std::function throws, so callers test it first.
std::function<bool()>& RewardAdQuery() {
  static std::function<bool()> query;
  return query;
}

std::function<void(const std::string&)>& SoundPlayer() {
  static std::function<void(const std::string&)> play;
  return play;
}

// While this slot is empty, the split offers answer themselves with a failed result, which hands
// the board back as a declined offer does.
std::function<void(RewardVideoPlayType)>& RewardAdPlayer() {
  static std::function<void(RewardVideoPlayType)> play;
  return play;
}

std::function<bool()>& InterstitialAdQuery() {
  static std::function<bool()> query;
  return query;
}

std::function<void(InterstitialPlayType)>& InterstitialAdPlayer() {
  static std::function<void(InterstitialPlayType)> play;
  return play;
}

// An empty slot counts as no advert on screen, so WhenAdvertGone then acts at once.
std::function<bool()>& AdvertOnScreenQuery() {
  static std::function<bool()> query;
  return query;
}

void GamePlayDialog::SetRewardAdQuery(std::function<bool()> query) { RewardAdQuery() = std::move(query); }
void GamePlayDialog::SetAdvertOnScreenQuery(std::function<bool()> query) { AdvertOnScreenQuery() = std::move(query); }

void GamePlayDialog::SetRewardAdPlayer(std::function<void(RewardVideoPlayType)> play) {
  RewardAdPlayer() = std::move(play);
}

void GamePlayDialog::SetInterstitialAdQuery(std::function<bool()> query) { InterstitialAdQuery() = std::move(query); }

void GamePlayDialog::SetInterstitialAdPlayer(std::function<void(InterstitialPlayType)> play) {
  InterstitialAdPlayer() = std::move(play);
}

void GamePlayDialog::SetSoundPlayer(std::function<void(const std::string&)> play) { SoundPlayer() = std::move(play); }


void GamePlayDialog::UpdateScoreUi(bool showEff) {
  if (onScoreUi) onScoreUi(showEff);
  // Follows the score, so call this after each change to it. ResetData sets the unit score to 1
  // and relies on its closing call here to replace that.
  _unitBlockScore = Blocks::GetUnitBlockScoreByCurScore(Player::GetCurScore());
}

void GamePlayDialog::AddAchievementTip(const std::string& title, int num) {
  // The tips component decides whether achievements are on and queues the
  // banner; a screen without the component drops the tip.
  const std::shared_ptr<Node> node = _achievementTips.lock();
  if (!node || node->IsDestroyed()) return;
  if (AchievementTips* tips = node->GetComponent<AchievementTips>()) tips->AddAchievementTip(title, num);
}

void GamePlayDialog::SetAchievementTips(AchievementTips* tips) {
  // Held weakly, so the screen doesn't keep the tips node alive; passing null forgets it.
  _achievementTips = tips ? tips->GetNode().weak_from_this() : std::weak_ptr<Node>{};
}

// With autoStart off nothing happens here, and StartScreen has to be called from elsewhere.
void GamePlayDialog::Start() {
  if (autoStart) StartScreen();
}

void GamePlayDialog::StartScreen() {
  // The tables normally arrive while the loader shows; otherwise wait.
  if (!Blocks::GetLevelData()) {
    // The callback enters StartScreen again from the top. Nothing on the screen has been touched
    // by this first pass, so the steps below run only once the tables are there.
    Blocks::InitData([this](const TaskResult& result) {
      if (result.ok) {
        StartScreen();
      } else {
        Log::Error(kGamePlayTag, "the play screen cannot start: " + result.error);
      }
    });
    return;
  }
  UpdateScoreUi(false);
  // On very tall screens the older looks lift their top bar.
  if ((Constant::SceneVersion == "1" || Constant::SceneVersion == "2") && Constant::IsDeviceSoHeight) {
    if (Node* top = GetNode().Find("topUI")) top->position = {0.0f, top->position.y + kTallScreenTopLift};
  }
  if (HasItemPool()) {
    ContinueStart();
    return;
  }
  // The block item template is an asset: the rest of the start waits for it
  // without holding up the frame.
  if (!Assets::IsRegistered(BlockItem::kTemplateKey)) BlockItem::RegisterTemplate();
  // The load may finish after this screen's node is gone. The weak pointer lets the callback
  // notice that before it touches this.
  std::weak_ptr<Node> self = GetNode().shared_from_this();
  Assets::LoadAsync<Node>(BlockItem::kTemplateKey, [this, self](std::shared_ptr<Node> prefab, const std::string&) {
    if (self.expired()) return;
    // The pool has to exist before ContinueStart, because ResetData creates block items on the
    // way.
    PrepareItemPool(std::move(prefab));
    ContinueStart();
  });
}

void GamePlayDialog::EnterGame() {
  GameStatus& counters = Counters();
  // The rate follows the stored slide count before ResetData draws rows; a new game sets it back
  // to 0 there.
  Blocks::UpdateLengthRate(counters.SlideNumber);
  // The resume pass takes one step off again.
  if (counters.DWAD_REMAINING_STEP > 0) counters.DWAD_REMAINING_STEP += 1;
  ResetData();
  EffectController* eff = Effects();
  if (Counters().DWAD_REMAINING_STEP > 0 && eff) eff->AddReadyBgIceEff(readyGroup, false);
}

void GamePlayDialog::ContinueStart() {
  EnterGame();
  EffectController* eff = Effects();
  // Sent at most once per profile, since the stored key stops later starts. EnterGame comes first
  // because ResetData calls AddLoginDay, and the day count is compared here.
  if (!ManagerLocalData::HaveData(StoreKey::AfPlayDay) && Player::GetLoginDay() >= Constant::AF_PLAY_DAY) {
    Statistics::SendAF("play_day");
    ManagerLocalData::SetStringData(StoreKey::AfPlayDay, "true");
  }
  // Marks the tip as shown without showing it. Either score is enough, so a resumed game at 4000
  // counts even while the best score is lower.
  if (Player::ShouldShowIceTip() && (Player::GetBestScore() >= kIceTipScore || Player::GetCurScore() >= kIceTipScore)) {
    Player::SetAlreadyShowIceTip();
  }
  HostServices::NotifyInited();
  HostServices::ShowTrackingTransparency();
  CheckShowTopUIMask(true);
  ManagerAudio::SetMusicVolume(kMusicVolume);
  ManagerAudio::PlayMusic("bg");
  ManagerAudio::SetSoundVolume(1.0f);
  if (!Player::IsInGuide()) ShowBanner();
  SendEvent();
  // The splash goes only after EnterGame has set up the board or begun the new game's start.
  if (Node* splash = Scene::Find("SplashImg")) splash->Destroy();
  if (eff) eff->LoadResAsync_AfterLoadScene();
}

void GamePlayDialog::ShowBanner() {
  // The dialog is looked for when the delay ends, not when the banner is requested, so an offer
  // opened in between still holds it back.
  After(kBannerDelay, [] {
    // The split offer holds the banner's place; it lets the banner back
    // when it closes.
    if (!ManagerDialog::IsExistDialog(B43221Dialog::kName)) HostServices::GuideComplete();
  });
}

// Acts only in look "3" and keeps the mask hidden during the guide. A mask that was hidden is
// turned on and plays its show; one already active replays it only when isStart is true, so other
// calls don't restart it.
void GamePlayDialog::CheckShowTopUIMask(bool isStart) {
  if (Constant::SceneVersion != "3") return;
  Node* mask = GetNode().Find("topUI/topMask");
  if (!mask) return;
  if (Player::IsInGuide()) {
    mask->SetActive(false);
    return;
  }
  auto* topMask = mask->GetComponent<TopMask>();
  if (!mask->ActiveSelf()) {
    mask->SetActive(true);
    if (topMask) topMask->StartShow();
  } else if (isStart && topMask) {
    topMask->StartShow();
  }
}

void GamePlayDialog::SendEvent() {
  Statistics::SendES("EnterGame", {{"time", HostServices::EnterGameTime()}});
  Statistics::SendRetention();
}

// Only the return to the foreground counts. A game left open overnight thus still gets its login
// day and retention report without a new start.
void GamePlayDialog::OnApplicationPause(bool paused) {
  if (paused) return;
  Player::AddLoginDay();
  Statistics::SendRetention();
}

void GamePlayDialog::ResetData() {
  GameStatus& counters = Counters();
  counters.IsFirstGetBestScorePreGame = true;
  Player::AddLoginDay();
  // Input is shut before the board changes; the MoveEnd pass that closes either branch hands it
  // back.
  Player::SetUserCanMove(false);
  _unitBlockScore = 1;
  _clearCombo = -1;
  _clearComboSound = -1;
  auto& queue = ReadyQueue::ReadyBlocksData();
  EffectController* eff = Effects();

  std::optional<BoardData> saved;
  const std::string savedText = ManagerLocalData::GetStringData(kBoardKey);
  if (ManagerLocalData::HaveData(kBoardKey)) saved = Blocks::FromJson(savedText);
  // Offers and adverts of the game before this one are over.
  _splitAwaited.reset();
  // Items are removed or rebuilt below. With this pointer null, MarkedB421Item finds nothing, so
  // no badge or split can land on an item that now shows another block.
  _b421BlockItem = nullptr;
  if (saved) {
    // A split offer accepted whose advert never paid (the game was closed
    // while it played) counts as declined: it may be made again.
    if (counters.b421_Clk && !counters.b421_Use) counters.b421_Clk = false;
    if (counters.DWAD_CLICK && !counters.DWAD_USE) {
      counters.DWAD_CLICK = false;
      counters.DWAD_CLICK_SLIDENUMBER = 0;
    }
    // The guide does not restore the stored board: it starts from reset data and draws its rows
    // again below.
    if (Player::IsInGuide()) {
      Blocks::ResetData();
    } else {
      Blocks::SetBlocksData(std::move(*saved));
      CreateBlocks(Blocks::CheckSpecialBlockSwitch(), false);
    }
    queue.clear();
    // The ready rows and the draws stored with the board go on exactly;
    // without them (an older profile) the rows are drawn again.
    if (!Player::IsInGuide() && ResumeGameFlow(savedText)) {
      if (onReadyRow) onReadyRow(queue.front());
    } else {
      RowList first = Blocks::GetNextBlocksData();
      // Records A, B, C become A, C. A row with a single record is left as it is, so the row is
      // never emptied here.
      if (Player::IsInGuide() && Player::GetGuideStep() == kGuideStepDropsSecondRecord && first.size() > 1) {
        first.erase(first.begin() + 1);
      }
      // Two rows are queued, as in a new game: the front one is next, the other waits behind it.
      queue.push_back(first);
      queue.push_back(Blocks::GetNextBlocksData());
      AddReadyBlockItems();
    }
    // A pass without a player's move settles the restored board. It also uses up the extra step
    // that EnterGame added to the pause of new rows.
    MoveEnd(std::nullopt, nullptr, false, true);
  } else {
    StartModeGame();
    _stepScore = 0;
    Player::SetCurScore(0);
    Player::ResetNewBestStatus();
    Player::ResetSecondChanceUsed();
    // The new game gets its own status object. The reference taken at the top belongs to the old
    // one, so the code from here on calls Counters() again.
    Constant::GameStatusData = std::make_shared<GameStatus>();
    Constant::GameStatusData->DWAD_REMAINING_STEP = 0;
    Blocks::UpdateLengthRate(0);
    Blocks::ResetData();
    Blocks::UpdateLevelByScore(0);
    if (onScoreReset) onScoreReset();
    // Must come before the items are removed, because it may still play an effect on the
    // remembered gold item.
    ResetClearTipTime();
    if (eff) {
      eff->RemoveDeadWarning();
      eff->RemoveB421Eff();
      eff->RemoveReadyBgIceEff(readyGroup, false);
    }
    if (Constant::B43221Switch) {
      if (Node* split = ManagerDialog::IsExistDialog(B43221Dialog::kName)) {
        if (auto* offer = split->GetComponent<B43221Dialog>()) offer->OnBtnClk("close");
      }
    }
    RemoveAllBlockItems();
    queue.clear();
    queue.push_back(Blocks::GetNextBlocksData());
    queue.push_back(Blocks::GetNextBlocksData());
    if (onReadyRow) onReadyRow(queue.front());
    auto start = [this] {
      AddBlockItems();
      // Zeroed when the start callback runs, so frames counted before it don't add to the game's
      // time.
      Counters().InningTime = 0.0f;
      Statistics::Send("game_start", {{"gameStatus", kGameStartStatus}});
      Statistics::Send("play_inning");
      Statistics::Send("game_start_choose", {{"choose", 1}});
      // The restart mark travels in the member because the status object was replaced above; it is
      // used once and then cleared.
      if (_isRestart) {
        _isRestart = false;
        Counters().IsRestart = true;
      }
      // Two rows rise one after the other, then the pass runs. With an UpAnimTime of 0.2, the
      // second row comes at 0.21 s and MoveEnd at 0.42 s.
      After(Constant::UpAnimTime + kStartRiseLead, [this] {
        AddBlockItems();
        After(Constant::UpAnimTime + kStartRiseLead, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
      });
    };
    if (eff) {
      eff->ShowStartAnim(start);
    } else {
      start();
    }
  }
  UpdateScoreUi(false);
  if (Constant::LevelUpOtherEffSwitch) {
    if (Node* bg = Scene::Find("bgGroup")) {
      // The sky takes the level less one, so level 1 passes 0.
      if (auto* sky = bg->GetComponent<BgGroupEff>()) sky->UpdateEffByLevel(Blocks::CurLevel() - 1);
    }
  }
  if (Constant::SceneVersion != "3" && Player::ShouldShowRate()) ShowRateDialog();
}

// Has to run before ResetData, which sets the current score to 0 and looks for the board key to
// choose between resuming and starting anew. The resume data goes together with the board it
// belongs to.
void GamePlayDialog::ClearBlocksData() {
  Player::SetBestScore(Player::GetCurScore());
  ManagerLocalData::ClearData(kBoardKey);
  ManagerLocalData::ClearData(StoreKey::BlocksResume);
  if (GameModes::Current() == GameMode::Daily) DailyBoard::Bank(GameModes::DailyGameDate(), Player::GetCurScore());
}

// The order matters: the report and the score are taken from the old game while its counters still
// stand, then the stored board is dropped, then the new game begins.
void GamePlayDialog::RestartGame(bool isRestart) {
  _isRestart = isRestart;
  if (isRestart) Statistics::SendGameOverData();  // the abandoned game's report
  ClearBlocksData();
  ResetData();
}

// Undoes what CheckClearTip set up: the hint is hidden, the wait starts from zero, and a gold
// block that was given "tishi" goes over to "daiji". Forgetting the item keeps a later reset from
// repeating the effect on it.
void GamePlayDialog::ResetClearTipTime() {
  EffectController* eff = Effects();
  if (eff) eff->HideClearTip();
  _clearTipTime = 0.0f;
  if (_specialGoldItem && _specialGoldItem->GetSpecial() == static_cast<int>(BlockSpecial::Gold) && eff) {
    eff->ShowSpecialGoldOtherEff(_specialGoldItem, "daiji");
  }
  _specialGoldItem = nullptr;
}

void GamePlayDialog::CheckClearTip() {
  if (Player::IsInGuide()) return;
  EffectController* eff = Effects();
  const bool showing = eff && eff->IsShowingClearTip();
  // The idle count keeps running while input is shut or a block moves, so a hint already due
  // appears on the first frame that allows it.
  if (_clearTipTime < Constant::ClearTipTimeMax || showing || !Player::UserCanMove() || Player::IsBlockMoving()) return;
  const auto tip = Blocks::GetClearTip();
  // With no clearing move to show, the wait starts over; otherwise the board would be searched
  // again on every frame.
  if (!tip) {
    ResetClearTipTime();
    return;
  }
  // The third entry of the tip is the cell whose item carries the hint.
  if (eff) eff->ShowClearTip(GetBlockItemByPosIndex((*tip)[2]), *tip);
  Counters().GuideTime += 1;
  const int gold = Blocks::CheckGoldWillClear(*tip);
  BlockItem* goldItem = GetBlockItemByPosIndex(gold);
  if (goldItem && goldItem->GetSpecial() == static_cast<int>(BlockSpecial::Gold)) {
    if (eff) eff->ShowSpecialGoldOtherEff(goldItem, "tishi");
    _specialGoldItem = goldItem;
  }
  if (eff) eff->ShowManEffByName("kun");
}

void GamePlayDialog::Update(float /*deltaTime*/) {
  // Per-frame counters: frames the window's loop rested through count too.
  const float frames = static_cast<float>(1 + Time::IdleFrames());
  // With 29 rested frames, frames is 30 and both counters grow by 0.5 s.
  Counters().InningTime += kFixedFrame * frames;
  _clearTipTime += kFixedFrame * frames;
  // Runs after the count, so the hint can appear on the very frame it falls due. It may also set
  // the count back to zero, and the wake-up below is then asked for the full wait.
  CheckClearTip();
  // A resting loop wakes when the hint falls due.
  if (_clearTipTime < Constant::ClearTipTimeMax) FrameRequests::After(Constant::ClearTipTimeMax - _clearTipTime);
}

// Covers a hint that is due but not yet showing, for instance when input opened after Update had
// run. Update asks for a wake-up only before the due time, so without this the loop could rest and
// the hint would be late.
void GamePlayDialog::LateUpdate(float /*deltaTime*/) {
  if (_clearTipTime < Constant::ClearTipTimeMax || Player::IsInGuide() || !Player::UserCanMove() ||
      Player::IsBlockMoving()) {
    return;
  }
  EffectController* eff = Effects();
  if (!eff || !eff->IsShowingClearTip()) FrameRequests::Next();
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("GamePlayDialog hooks", [] {
  // Assigning nullptr empties a slot, so the callers' tests fail and they take their way without
  // adverts: no reward advert counts as ready, and a split offer is declined at once.
  GamePlayDialog::SetSoundPlayer(nullptr);
  GamePlayDialog::SetRewardAdQuery(nullptr);
  GamePlayDialog::SetRewardAdPlayer(nullptr);
  GamePlayDialog::SetInterstitialAdQuery(nullptr);
  GamePlayDialog::SetInterstitialAdPlayer(nullptr);
  GamePlayDialog::SetAdvertOnScreenQuery(nullptr);
});

}  // namespace gemglide
