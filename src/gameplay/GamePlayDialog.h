// GamePlayDialog: the play screen's controller — the turn loop, the block
// items kept in step with the board model, the queue of ready rows, the idle
// hint and the start of a new or resumed game.
//
// The board model is the truth; block items are views of it, each bound to
// one block of the board and moved with it. A turn is a chain of passes (MoveEnd), each scheduled as a
// delayed call on game time after the waits that let the effects play; the
// waits are the only coupling between the rules and what is shown, so they
// are kept exactly. Input is locked (Player::UserCanMove) from the first
// pass of a turn to its end.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/Blocks.h"
#include "engine/Component.h"
#include "gameplay/AdPurposes.h"
#include "gameplay/modes/GameModes.h"
#include "gameplay/modes/SavedTurn.h"
#include "presentation/ObjectPool.h"

namespace gemglide {

class AchievementTips;
class BlockItem;
class DragPreview;
class EffectController;
class Node;

class GamePlayDialog : public ComponentOf<GamePlayDialog> {
 public:
  // Whether a rewarded video is loaded: the second-chance offer needs one.
  // Answered by the advert layer; without one, no advert is ever loaded.
  static void SetRewardAdQuery(std::function<bool()> query);
  // Starts the rewarded video for a purpose; the advert layer later calls
  // the screen with its result (SecondChanceResult for the second chance).
  static void SetRewardAdPlayer(std::function<void(RewardVideoPlayType)> play);
  // Whether an interstitial is ready, and starting one before the game-over
  // board; the advert layer calls ShowGameOverDialog(false) when it closes.
  static void SetInterstitialAdQuery(std::function<bool()> query);
  static void SetInterstitialAdPlayer(std::function<void(InterstitialPlayType)> play);
  // Whether an advert covers the screen: a split reward waits for it to go,
  // so that the player sees the blocks split.
  static void SetAdvertOnScreenQuery(std::function<bool()> query);

  // Replaces sound playback (the audio manager by default), to trace or
  // silence what the turn plays; nullptr restores it.
  static void SetSoundPlayer(std::function<void(const std::string&)> play);

  // Scene references, set when the screen is built.
  Node* blockGroup = nullptr;
  Node* readyGroup = nullptr;
  Node* blockBgLightEff = nullptr;
  Node* blockBgTip = nullptr;
  Node* blockLightTip = nullptr;
  Node* menuGroup = nullptr;  // carries the MenuGroup, when the screen has one
  DragPreview* dragPreview = nullptr;  // where a dragged block would land; none: not shown
  // The screen's effect sequencer (on the screen's own node) and its
  // achievement banners, wired when the screen is built; without them the
  // turn shows no effects and drops the tips.
  EffectController* effects = nullptr;
  void SetAchievementTips(AchievementTips* tips);

  // At the end of every settled turn, and when the game-over board opens.
  std::function<void()> onTurnEnd;
  std::function<void()> onGameOverShown;
  // A new game empties the score panel.
  std::function<void()> onScoreReset;
  // After every refresh of the score (the score panel).
  std::function<void(bool showEff)> onScoreUi;
  // The ready strip shows a new first row.
  std::function<void(const RowList& row)> onReadyRow;

  // Runs the screen's start (tables, score panel, a new or resumed game,
  // music) when the component starts; off for screens that tests drive.
  bool autoStart = false;
  void Start() override;
  // The start sequence itself; it goes on once the block item template has
  // loaded (at once when the pool is ready).
  void StartScreen();
  // After the guide: banners may show, 5 s from now.
  void ShowBanner();
  // Scene version "3": the top bar's mask is hidden during the guide and
  // shown (its light sweep started) otherwise.
  void CheckShowTopUIMask(bool isStart);
  // Reports entering the game, then the retention events.
  void SendEvent();
  // Coming back from the background counts the login day and the retention.
  void OnApplicationPause(bool paused) override;

  // ---- Turn resolution ----
  // The board kept before the last clear, for the gold replay (a copy made
  // by every pass while gold blocks are on); null before the first.
  static const BoardData* PreviousBlocks();
  // previousBlocks: the board to replay the pass from (the gold replay), or
  // null.
  void MoveEnd(std::optional<MoveData> moveData, const BoardData* previousBlocks, bool specialGoldSuccess,
               bool autoClear);
  void CheckDeadWarning();
  void AddClearType(const std::string& clearType, int combo);
  int GetUnitBlockScore() const { return _unitBlockScore; }
  void UpdateScoreUi(bool showEff);
  bool IsSpecialGoldEffNoNewBlocks() const { return _specialGoldEffNoNewBlocksTime > 0; }

  // ---- Block items ----
  void CreateBlocks(const BoardData& blocksData, bool specialGoldSuccess);
  // An item for the board's block at data's head cell.
  BlockItem* CreateBlockItem(const CellRecord& data, bool specialGoldSuccess);
  void RemoveBlockItemByIndex(int index, bool showAnim);
  void RemoveBlockItemOtherEff(BlockItem* item);
  void RemoveAllBlockItems();
  void AddBlockItems();
  void AddReadyBlockItems();
  BlockItem* GetBlockItemByPosIndex(int posIndex) const;
  const std::array<std::shared_ptr<Node>, kBoardCells>& GetBlockItems() const { return _itemList; }
  bool ReadyGroupHaveBlockSpecialType(int blockSpecialType, int count) const;

  // ---- Dialogs from assets ----
  void ShowRateDialog();
  void ShowSettingsDialog();
  // The gold reward offer, growing out of pos (the gold block's picture).
  void ShowSpecialGoldDialog(Vec2 pos);
  // The offer to split every long block (no modal dialog: play goes on).
  void ShowB43221Dialog();

  // ---- Game over and second chance ----
  void ShowSecondChanceDialog();
  // Greys the board out row by row, then the game-over board.
  void ShowGameOverEff();
  void ShowGameOverDialog(bool showAd);
  void ReallyShowGameOverDialog();
  // The outcome of the second-chance advert: true when it was watched.
  void SecondChanceResult(std::optional<bool> success);
  // The top-row second chance (the switch B43221And1HangSwitch): its advert
  // paid, so the top row clears and then the long blocks split.
  void B43221And1HangResult();

  // ---- Gold count-down and split offers ----
  // A gold block whose count-down ran out turns ordinary: at once when the
  // count-down ends between turns (isCountDownEnd), else at the end of the
  // turn (every turn end asks, and a running count-down says no).
  void SpecialGoldEffCountDownEnd(bool isCountDownEnd);
  // The badge on the offered block was pressed: the board locks and the
  // advert for the single-block split plays.
  void OnB421AdPressed();
  // The split dialog's "ad": the board is locked, the advert plays.
  void PlayB43221Ad();
  // What the split adverts paid. A paid one applies the split and resolves
  // a pass; one that failed or closed early (or an offer with nothing to
  // split) hands the board back as if the offer had been declined.
  void B421Result(bool success);
  void B43221Result(bool success);
  // The block the single-block split is offered on, while it is on the
  // board; null otherwise.
  BlockItem* MarkedB421Item() const;

  // ---- Games ----
  void ResetData();
  void RestartGame(bool isRestart);
  void ClearBlocksData();

  // ---- Idle hint and the per-frame timers ----
  void ResetClearTipTime();
  void CheckClearTip();
  void Update(float deltaTime) override;
  // A hint that fell due while the board was busy shows in the next frame,
  // also when the window's loop would otherwise rest.
  void LateUpdate(float deltaTime) override;

  // ---- Game modes ----
  // The game as its last settled turn left it (taken between turns).
  SavedTurn CaptureTurn() const;
  // Leaves the game on the board (stored as its last turn left it) for the
  // game of another mode: the mode's stored game, or a new one. Only between
  // turns; false when it cannot now.
  bool SwitchMode(GameMode mode);
  // Practice: back to the turn before the last move (also from the game-over
  // board), and forward again after an undo. Only between turns.
  bool CanUndo() const;
  bool CanRedo() const;
  bool Undo();
  bool Redo();
  // The dialog that chooses the mode.
  void ShowModesDialog();
  // The daily board's result: date, score, level and the board in text.
  std::string DailyResultText() const;
  // The game-over board is up with its "again" button.
  bool GameOverShowing() const;
  // The strip that shows the mode and practice's undo and redo (scene).
  Node* modeBar = nullptr;

  EffectController* Effects() const { return effects; }

  // Pending turn bookkeeping, for tests and the trace.
  int ClearCombo() const { return _clearCombo; }
  int StepScore() const { return _stepScore; }

 private:
  struct ClearContext;

  void ClearStage(std::shared_ptr<ClearContext> ctx);
  void SpecialEffectsStage(std::shared_ptr<ClearContext> ctx);
  void GuideRowEffect(std::shared_ptr<ClearContext> ctx);
  void BronzeItemReplacement(std::shared_ptr<ClearContext> ctx);
  void ScoringStage(std::shared_ptr<ClearContext> ctx);
  void Settle();
  void EndOfTurn();
  void UpdateSpecialGoldNoNewBlocksTime();
  // Rows SecondChanceHangStart.. of the second chance go (no score), then
  // `next` runs a moment later.
  void ClearSecondChanceBand(std::function<void()> next);
  // The split rewards: the marked block's, and the dialog's (also the
  // top-row second chance's).
  void ApplyB421();
  void ApplyB43221();
  void ApplyB43221And1Hang();
  // A split advert that did not pay: input opens again, the offer as if
  // declined (its click taken back).
  void SplitOfferDeclined(RewardVideoPlayType type);
  // Runs `act` once no advert covers the screen (at once when none does).
  void WhenAdvertGone(std::function<void()> act);
  // Lifts an item onto the effect layer, over the dimmer.
  void LiftToEffectLayer(BlockItem& item);
  // The item in slot `from` follows its block to slot `to`.
  void MoveItem(int from, int to);
  // Writes the board's JSON form under "BLOCKS_DATA" and the resume record
  // beside it (settled: at the end of a turn, not a topped-out board); the
  // caller flushes.
  void SaveBlocksData(bool settled);
  // ---- Game modes (GamePlayModes.cpp) ----
  GameFlow CaptureFlow() const;
  void RestoreFlow(const GameFlow& flow);
  void SaveGameFlow(const std::string& boardJson, bool settled);
  // Restores the resume record stored with the board; false when there is
  // none that fits it (the rows are then drawn again).
  bool ResumeGameFlow(const std::string& boardJson);
  // What a new game of the current mode sets up before its first draw.
  void StartModeGame();
  // The first pass of a game resumed with its record settles the turn that
  // was settled before: nothing is counted, frozen or drawn again.
  void SettleResumedTurn();
  void ApplyTurn(const SavedTurn& turn);
  void ClearBoardEffects();
  // Starts the stored game of the current slot, or a new one.
  void EnterGame();
  // The mode's part of the game-over board (practice: undo; daily: the result).
  void ShowModeResult();
  // Shows a scored block go, or lose its ice when it stays.
  void ShowScoredBlock(const ScoredBlock& scored);
  void After(float seconds, std::function<void()> action);
  void ContinueStart();
  bool HasItemPool() const { return _blockItemsPool.HaveObjectBase(); }
  // Makes the pool of block items (20 idle ones) from the template, or from
  // the built-in one when none came.
  void PrepareItemPool(std::shared_ptr<Node> prefab);
  // Loads and registers the dialog's template the first time, then opens it.
  // missing runs when no such template exists.
  // opened runs once it shows.
  void OpenDialog(const std::string& name, const std::string& assetKey, std::function<void()> missing = nullptr,
                  std::function<void()> opened = nullptr);
  void PlaySound(const std::string& name);
  void AddAchievementTip(const std::string& title, int num);
  void Vibrate();

  std::array<std::shared_ptr<Node>, kBoardCells> _itemList{};
  std::set<std::string> _loadingDialogs;  // templates being loaded by OpenDialog
  ObjectPool _blockItemsPool;
  int _spComboNum = 0;
  bool _isRestart = false;
  float _clearTipTime = 0.0f;
  BlockItem* _specialGoldItem = nullptr;

  bool _userMove = false;
  int _userMoveLevel = 100;
  int _unitBlockScore = 1;
  int _clearCombo = -1;
  int _clearComboSound = -1;
  int _stepScore = 0;
  bool _firstTimeSlide = true;
  bool _firstTimeRemove = true;
  bool _downBlockItemNull = false;
  BlockItem* _movedBlockItem = nullptr;
  int _specialGoldEffNoNewBlocksTime = 0;
  // The block offered for the single-block split (its item and the
  // block's identity, since items are re-used for other blocks).
  BlockItem* _b421BlockItem = nullptr;
  BlockId _b421BlockId = 0;
  // The split advert whose result is awaited (none: a result is ignored).
  std::optional<RewardVideoPlayType> _splitAwaited;
  std::weak_ptr<Node> _achievementTips;  // the node of the banners
  bool _resumeSettledTurn = false;  // the next pass is a resumed game's first
};

}  // namespace gemglide
