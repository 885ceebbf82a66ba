// The play screen's side of the game modes and of fair relaunches: the flow
// stored with the board at the end of every turn and restored when the game
// resumes, a new game of the current mode, switching modes, and practice's
// undo and redo, which take the whole game back to an earlier settled turn.
#include "board/GameCounters.h"
#include "board/ReadyQueue.h"
#include "data/Constant.h"
#include "data/Log.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/GamePlayHooks.h"
#include "engine/Assets.h"
#include "engine/Node.h"
#include "gameplay/dialogs/GameOverDialog.h"
#include "gameplay/dialogs/GameOverDialogA.h"
#include "gameplay/modes/DailyBoard.h"
#include "gameplay/modes/ModeResultDialog.h"
#include "gameplay/modes/ModesDialog.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/effects/EffectController.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/StoreKeys.h"

namespace gemglide {

namespace {

// The modes' dialogs are built in code, under the asset keys their openers load.
void RegisterTemplate(const char* key, std::shared_ptr<Node> (*make)()) {
  if (!Assets::IsRegistered(key)) Assets::Register<Node>(key, Assets::Maker<Node>(make));
}

// Leaves the game-over board for the turn or the game that comes instead.
void CloseGameOverBoards() {
  if (!ManagerDialog::IsExistDialog(GameOverDialog::kName)) return;
  ManagerDialog::DestroyDialog(ModeResultDialog::kName);
  ManagerDialog::DestroyDialog(GameOverDialog::kName);
  ManagerAudio::ResumeBgm();
}

}  // namespace

GameFlow GamePlayDialog::CaptureFlow() const {
  GameFlow flow;
  flow.ready = ReadyQueue::ReadyBlocksData();
  flow.random = Tools::GetRandomState();
  flow.rules = Blocks::Current().GetCounters();
  flow.helpRows = _spComboNum;
  flow.stepScore = _stepScore;
  return flow;
}

void GamePlayDialog::RestoreFlow(const GameFlow& flow) {
  ReadyQueue::ReadyBlocksData() = flow.ready;
  // A flow that was read back is within the limits of a restore.
  Tools::SetRandomState(flow.random);
  Blocks::Current().SetCounters(flow.rules);
  _spComboNum = flow.helpRows;
  _stepScore = flow.stepScore;
}

SavedTurn GamePlayDialog::CaptureTurn() const {
  SavedTurn turn;
  turn.blocks = Blocks::GetBlocksData();
  turn.flow = CaptureFlow();
  turn.score = Player::GetCurScore();
  turn.newBest = Player::IsNewBestStatus();
  turn.secondChanceUsed = Player::IsSecondChanceUsed();
  turn.status = CurrentGameStatus();
  return turn;
}

void GamePlayDialog::SaveGameFlow(const std::string& boardJson, bool settled) {
  ManagerLocalData::SetStringData(StoreKey::BlocksResume, ResumeRecordJson(CaptureFlow(), boardJson));
  if (GameModes::Current() != GameMode::Practice) return;
  if (settled) {
    GameModes::History().Record(CaptureTurn());
  } else {
    GameModes::History().DropRedo();
  }
}

bool GamePlayDialog::ResumeGameFlow(const std::string& boardJson) {
  if (!ManagerLocalData::HaveData(StoreKey::BlocksResume)) return false;
  std::string why;
  const auto flow = ReadResumeRecord(ManagerLocalData::GetStringData(StoreKey::BlocksResume), boardJson, why);
  if (!flow) {
    Log::Warning(kGamePlayTag, "the resume record (" + ManagerLocalData::StoredKey(StoreKey::BlocksResume) +
                                   ") cannot be used: " + why + "; the ready rows are drawn again");
    return false;
  }
  RestoreFlow(*flow);
  _resumeSettledTurn = true;
  return true;
}

void GamePlayDialog::SettleResumedTurn() {
  Blocks::UpdateLevelByScore(Player::GetCurScore());
  _userMoveLevel = Blocks::CurLevel();
  After(0.0f, [this] { EndOfTurn(); });
}

void GamePlayDialog::StartModeGame() {
  ManagerDialog::DestroyDialog(ModeResultDialog::kName);
  switch (GameModes::Current()) {
    case GameMode::Normal:
      break;
    case GameMode::Practice:
      GameModes::History().Clear();
      break;
    case GameMode::Daily: {
      GameModes::StartDailyGame();
      const std::string date = GameModes::DailyGameDate();
      // Every player's game of the day starts from the same state: the
      // day's seed, and none of the counters an earlier game left.
      Tools::SetRandomState({DailyBoard::SeedOf(date), 0, 0});
      Blocks::Current().SetCounters({});
      _spComboNum = 0;
      // The best score shown is the day's; the new game's score follows.
      ManagerLocalData::SetIntData(StoreKey::ScoreBest, DailyBoard::BestOf(date));
      ManagerLocalData::SetIntData(StoreKey::ScoreCur, 0);
      Player::LoadGameScores();
      break;
    }
  }
}

void GamePlayDialog::ClearBoardEffects() {
  ResetClearTipTime();
  if (EffectController* eff = Effects()) {
    eff->RemoveDeadWarning();
    eff->RemoveB421Eff();
    eff->RemoveReadyBgIceEff(readyGroup, false);
  }
  RemoveAllBlockItems();
  _clearCombo = -1;
  _clearComboSound = -1;
}

bool GamePlayDialog::GameOverShowing() const {
  Node* dialog = ManagerDialog::IsExistDialog(GameOverDialog::kName);
  if (!dialog) return false;
  if (auto* board = dialog->GetComponent<GameOverDialog>()) return board->AgainShown();
  if (auto* board = dialog->GetComponent<GameOverDialogA>()) return board->AgainShown();
  return false;
}

bool GamePlayDialog::SwitchMode(GameMode mode) {
  const bool betweenTurns = Player::UserCanMove() && !Player::IsBlockMoving();
  if (Player::IsInGuide() || !(betweenTurns || GameOverShowing())) return false;
  if (mode == GameModes::Current() && betweenTurns) return true;
  // The game left behind was stored when its last turn settled; a finished
  // one was banked by its game-over board.
  CloseGameOverBoards();
  ClearBoardEffects();
  GameModes::Select(mode);
  if (onScoreReset) onScoreReset();
  EnterGame();
  ManagerLocalData::SaveData();
  return true;
}

bool GamePlayDialog::CanUndo() const {
  if (GameModes::Current() != GameMode::Practice) return false;
  if (GameOverShowing()) return GameModes::History().UndoTarget(true) != nullptr;
  return Player::UserCanMove() && !Player::IsBlockMoving() && GameModes::History().UndoTarget(false) != nullptr;
}

bool GamePlayDialog::CanRedo() const {
  return GameModes::Current() == GameMode::Practice && Player::UserCanMove() && !Player::IsBlockMoving() &&
         GameModes::History().RedoTarget() != nullptr;
}

bool GamePlayDialog::Undo() {
  if (!CanUndo()) return false;
  const bool gameOver = GameOverShowing();
  const SavedTurn turn = *GameModes::History().UndoTarget(gameOver);
  GameModes::History().Undone(gameOver);
  ApplyTurn(turn);
  GameModes::Report("undo", {{"slides", turn.status.SlideNumber}, {"score", turn.score}});
  return true;
}

bool GamePlayDialog::Redo() {
  if (!CanRedo()) return false;
  const SavedTurn turn = *GameModes::History().RedoTarget();
  GameModes::History().Redone();
  ApplyTurn(turn);
  GameModes::Report("redo", {{"slides", turn.status.SlideNumber}, {"score", turn.score}});
  return true;
}

void GamePlayDialog::ApplyTurn(const SavedTurn& turn) {
  CloseGameOverBoards();
  ClearBoardEffects();
  Blocks::SetBlocksData(turn.blocks);
  Constant::GameStatusData = std::make_shared<GameStatus>(turn.status);
  Player::RestoreGameScores(turn.score, turn.newBest, turn.secondChanceUsed);
  RestoreFlow(turn.flow);
  Blocks::UpdateLevelByScore(turn.score);
  _userMoveLevel = Blocks::CurLevel();
  Blocks::UpdateLengthRate(turn.status.SlideNumber);
  CreateBlocks(Blocks::GetBlocksData(), false);
  if (onReadyRow && !turn.flow.ready.empty()) onReadyRow(turn.flow.ready.front());
  if (onScoreReset) onScoreReset();
  UpdateScoreUi(false);
  EffectController* eff = Effects();
  if (turn.status.DWAD_REMAINING_STEP > 0 && eff) eff->AddReadyBgIceEff(readyGroup, false);
  CheckDeadWarning();
  // The turn shown is the game's stored state from now on.
  Player::SaveGameStatusData();
  const std::string board = Blocks::ToJson(Blocks::GetBlocksData());
  ManagerLocalData::SetStringData(StoreKey::BlocksData, board);
  ManagerLocalData::SetStringData(StoreKey::BlocksResume, ResumeRecordJson(turn.flow, board));
  ManagerLocalData::SaveData();
  Player::SetUserCanMove(true);
}

std::string GamePlayDialog::DailyResultText() const {
  return DailyBoard::ResultText(GameModes::DailyGameDate(), Player::GetCurScore(), Blocks::CurLevel(),
                                Blocks::GetBlocksData());
}

void GamePlayDialog::ShowModeResult() {
  if (GameModes::Current() == GameMode::Normal) return;
  if (GameModes::Current() == GameMode::Daily) {
    GameModes::Report("daily", {{"date", GameModes::DailyGameDate()},
                                {"score", Player::GetCurScore()},
                                {"level", Blocks::CurLevel()},
                                {"text", DailyResultText()}});
  }
  ModeResultDialog::SetScreen(this);
  RegisterTemplate(ModeResultDialog::kAssetKey, &ModeResultDialog::MakeTemplate);
  OpenDialog(ModeResultDialog::kName, ModeResultDialog::kAssetKey);
}

void GamePlayDialog::ShowModesDialog() {
  if (Player::IsInGuide() || !Player::UserCanMove()) return;
  ModesDialog::SetScreen(this);
  RegisterTemplate(ModesDialog::kAssetKey, &ModesDialog::MakeTemplate);
  OpenDialog(ModesDialog::kName, ModesDialog::kAssetKey);
}

}  // namespace gemglide
