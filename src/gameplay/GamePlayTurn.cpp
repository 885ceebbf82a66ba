// The turn loop: everything between the release of a slid block and the
// moment the board accepts the next touch. A pass applies the move, lets
// blocks fall and finds full rows; the clear stage handles special blocks,
// the scoring stage removes and scores the cleared blocks and schedules the
// next pass; a stable pass raises a row, tops the board up, ends the game or
// settles the turn.
#include <utility>

#include "board/GameCounters.h"
#include "board/ReadyQueue.h"
#include "data/Constant.h"
#include "data/Tools.h"
#include "engine/Delay.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/GamePlayHooks.h"
#include "gameplay/HostServices.h"
#include "gameplay/dialogs/B43221Dialog.h"
#include "presentation/BlockItem.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "presentation/effects/EffectController.h"
#include "presentation/effects/SplitOfferEffects.h"
#include "presentation/menu/MenuGroup.h"
#include "profile/AFData.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"
#include "profile/Statistics.h"
#include "profile/StoreKeys.h"

namespace gemglide {

namespace {

// A cell's position index is hang * kRow + lie, so adding or subtracting kRow keeps the column and
// changes the row by one.
constexpr int kRow = Constant::Lie;
// A board that comes to rest with this many rows or more ends the run, or leads to the
// second-chance offer.
constexpr int kFullBoardRows = Constant::Hang;
// Waits of the turn that are not tunables.
constexpr float kClearStageLead = 0.01f;
// Pause after a pass in which blocks fell but no row was full, before the next pass looks at the
// board.
constexpr float kFallOnlyWait = 0.1f;
constexpr float kGoldDialogWait = 1.0f;
constexpr float kLevelUpDelay = 0.1f;
constexpr float kTipDelay = 0.2f;
constexpr float kGuideRowEffectDelay = 0.2f;
constexpr float kGuideRowExtraWait = 0.4f;
// The split blocks' items are swapped this long before the scoring stage starts, so the value is
// subtracted from the finished wait.
constexpr float kBronzeReplaceLead = 0.3f;
constexpr float kBronzeReappear = 0.5f;
constexpr float kSceneTwoGoldLead = 0.5f;
constexpr float kSceneTwoBronzeWaitCut = 0.5f;
constexpr float kSceneThreeBronzeExtra = 0.2f;
constexpr float kHighlightDelay = 0.02f;
constexpr float kHighlightOpacity = 0.5f;
constexpr float kHighlightFade = 0.2f;
constexpr float kRowFlashOpacity = 70.0f / 255.0f;
constexpr float kCountdownStep = 1.0f;
// A target of this many rows or more makes an empty board an all-clear.
constexpr int kAllClearMinRows = 3;
constexpr int kMascotCombo = 3;
constexpr int kSoundCount = 6;
constexpr float kGoldDialogDelay = 1.0f;

GameStatus& Counters() { return CurrentGameStatus(); }

BlockItem* ItemOf(const std::shared_ptr<Node>& node) { return node ? node->GetComponent<BlockItem>() : nullptr; }

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// What one pass found and what its later stages add: the rules' results,
// and the items the effects are shown on.
struct GamePlayDialog::ClearContext {
  bool canClear = false;
  std::vector<int> clearHang;
  std::vector<CellRecord> clearSpecialBlocks;
  bool isReplay = false;  // the gold replay of a paused clear
  bool specialGoldSuccess = false;
  SpecialClear special;
  Board beforeClear;  // the board after the fall, before the rows cleared
  BlockItem* specialGoldItem = nullptr;
  GoldEffect gold;
};

// Each stage schedules the next one through here and returns, so a turn is a chain of callbacks
// and not one long call. Whatever a callback needs must be captured, because the locals of the
// stage are gone by then.
void GamePlayDialog::After(float seconds, std::function<void()> action) {
  Delay::Run(std::move(action), seconds, &GetNode());
}

// The pointer looks into Constant::PreviousBlocks and is null when nothing is kept. MoveEnd
// overwrites that storage later in the same pass, so the board has to be read through the pointer
// before then.
const BoardData* GamePlayDialog::PreviousBlocks() {
  return Constant::PreviousBlocks ? &*Constant::PreviousBlocks : nullptr;
}

void GamePlayDialog::SaveBlocksData(bool settled) {
  const std::string board = Blocks::ToJson(Blocks::GetBlocksData());
  ManagerLocalData::SetStringData(StoreKey::BlocksData, board);
  SaveGameFlow(board, settled);
}

// Runs one pass of the turn. A slide passes moveData, later passes of the same turn pass nothing,
// and a gold replay passes the board to restore. With autoClear false the fall and the clear are
// skipped and the board is treated as still.
void GamePlayDialog::MoveEnd(std::optional<MoveData> moveData, const BoardData* previousBlocks,
                             bool specialGoldSuccess, bool autoClear) {
  // Until the turn settles, a game that ends keeps the last settled turn.
  ManagerLocalData::BeginTurn();
  // Reading the flag also clears it, so only the first pass after a resume can end in
  // SettleResumedTurn. If that pass drops blocks, clears or raises a row, a later pass settles the
  // turn the usual way.
  const bool resumed = std::exchange(_resumeSettledTurn, false);
  GameStatus& counters = Counters();
  const int rows = Blocks::GetHangNum();
  // The row target for the current score tells a real all-clear from a board that is meant to be
  // nearly empty: no rows with a target of 3 counts, no rows with a target of 2 does not.
  if (rows == 0 && Blocks::GetMaxHangNumByScore(Player::GetCurScore()) >= kAllClearMinRows) {
    counters.AllClearCount += 1;
  }
  ResetClearTipTime();
  Player::SetUserCanMove(false);
  // The moved mark lasts for a single pass. Rows cleared by later passes of the turn therefore no
  // longer count as cleared by the slid block itself.
  if (_movedBlockItem) {
    _movedBlockItem->IsMovedBlockItem = false;
    _movedBlockItem->OriHang = 0;
    _movedBlockItem = nullptr;
  }

  // move[2] is the block's position index and move[0] its signed offset in cells: with move[2] =
  // 11 and move[0] = 2 the item goes from cell 11 to cell 13.
  if (moveData) {
    const MoveData move = *moveData;
    BlockItem* item = GetBlockItemByPosIndex(move[2]);
    _movedBlockItem = item;
    if (!item) {
      // The items are out of step with the model: rebuild them and resolve
      // the board as it stands, without the move.
      RemoveAllBlockItems();
      CreateBlocks(Blocks::GetBlocksData(), false);
      MoveEnd(std::nullopt, nullptr, false, true);
      return;
    }
    item->IsMovedBlockItem = true;
    // The starting row is recorded before the block moves or falls, because ScoringStage later
    // hands it to the rules together with the block's id.
    item->OriHang = Blocks::GetHangByPos(move[2]);
    PlaySound("userMove");
    // Remembers that this turn still owes the board a new row. The first still pass pays it and
    // clears the flag, so one slide raises at most one row this way.
    _userMove = true;
    // The model and the item list are moved by the same offset one after the other. Later stages
    // find items by model position, so the two must stay in step.
    Blocks::MoveBlock(move);
    MoveItem(move[2], move[2] + move[0]);
    counters.SlideNumber += 1;
    if (Player::IsSecondChanceUsed()) counters.ContinueSlide += 1;
    // Comes after the increment, so the rate is worked out from a count that includes this slide.
    Blocks::UpdateLengthRate(counters.SlideNumber);
    if (MenuGroup* menu = menuGroup ? menuGroup->GetComponent<MenuGroup>() : nullptr) menu->AutoCloseMenuGroup();
    if (_firstTimeSlide) {
      _firstTimeSlide = false;
      Statistics::Send("slide_block_first");
    }
    if (Node* split = ManagerDialog::IsExistDialog(B43221Dialog::kName)) {
      if (auto* offer = split->GetComponent<B43221Dialog>()) offer->CheckRemove();
    }
    // The level at the moment of the slide is the baseline that Settle compares with to see
    // whether the turn raised it.
    _userMoveLevel = Blocks::CurLevel();
  }

  if (previousBlocks) {
    // The gold replay restores the board this turn kept before its clear.
    Blocks::SetBlocksData(*previousBlocks);
    if (specialGoldSuccess) {
      counters.ScoreWhenSpecialGoldClear = Player::GetCurScore();
    } else {
      // When the gold reward was not earned, the gold blocks turn common before the replay, so the
      // same rows can clear without setting off the gold effect again.
      Blocks::ChangeGoldToCommon();
    }
    // The items still show the board after the first clear, so they are rebuilt from the restored
    // model before anything falls.
    RemoveAllBlockItems();
    CreateBlocks(Blocks::GetBlocksData(), specialGoldSuccess);
  }

  auto ctx = std::make_shared<ClearContext>();
  ctx->isReplay = previousBlocks != nullptr;
  ctx->specialGoldSuccess = specialGoldSuccess;
  std::vector<FallEntry> downList;
  if (autoClear) {
    // The fall changes the model at once and returns a list of what moved; the items catch up
    // further down. Full rows are looked for only on the fallen board.
    downList = Blocks::DownBlocks();
    // The gold replay starts again from the board as it is before the clear.
    if (Constant::SpecialGoldSwitch) Constant::PreviousBlocks = Blocks::GetBlocksData();
    // This copy must be taken before ClearBlocks empties the rows, because scoring needs to know
    // which blocks stood in them.
    ctx->beforeClear = Blocks::Current();
    ctx->canClear = Blocks::ClearBlocks(ctx->clearHang, ctx->clearSpecialBlocks);
  }

  // A clear without any fall takes this path too, and then simply waits out the fall time before
  // the clear stage.
  if (ctx->canClear || !downList.empty()) {
    for (const FallEntry& fall : downList) {
      const int from = fall[1];
      std::shared_ptr<Node> node = _itemList[static_cast<std::size_t>(from)];
      // A missing item does not stop the pass: the model is already right, so the entry is skipped
      // and EndOfTurn rebuilds all items once the turn is over.
      if (!node) {
        _downBlockItemNull = true;
        continue;
      }
      // fall[0] is a signed number of rows: -1 leads from 3 * kRow + 2 to 2 * kRow + 2, the same
      // column in the neighbouring row.
      const int to = from + kRow * fall[0];
      MoveItem(from, to);
      // The target comes from the model, so a tween still running from an
      // earlier move cannot leave the item off its cell.
      Tweens::MoveY(*node, Blocks::GetLocalPosByPosIndex(to).y, Constant::DownAnimTime)->SetEase(Ease::OutSine);
      // Kept on the item because the model does not hand it on: ScoringStage collects these values
      // as the lastFall input of the score.
      ItemOf(node)->LastDownOffsetY = fall[0];
    }
    // The small lead on top of the fall time lets the tweens finish before effects are placed on
    // the items.
    After(Constant::DownAnimTime + kClearStageLead, [this, ctx] { ClearStage(ctx); });
    return;
  }

  // The board is still.
  if (Blocks::GetHangNum() >= kFullBoardRows) {
    SaveBlocksData(false);
    // The second chance is open once per run and only from a minimum score. continueShould records
    // that it was due even when no advert is ready and the game-over effect is shown instead.
    const bool offerable = !Player::IsSecondChanceUsed() && Player::GetCurScore() >= Constant::SecondChanceScore;
    if (offerable) counters.continueShould = true;
    const auto& rewardAd = RewardAdQuery();
    if (offerable && !counters.b421_Clk && Constant::SecondChanceEnabled && rewardAd && rewardAd()) {
      counters.videoReady = true;
      ShowSecondChanceDialog();
    } else {
      ShowGameOverEff();
    }
    // Saved after the branch above, so that continueShould and videoReady are part of the stored
    // status.
    Player::SaveGameStatusData();
    // The topped-out board is a settled state; a run that ends during the
    // offer or its advert resumes it.
    ManagerLocalData::SettleTurn();
    ManagerLocalData::SaveData();
    return;
  }
  // While the gold effect holds back new blocks, a slide does not raise a row.
  if (_specialGoldEffNoNewBlocksTime >= 1) _userMove = false;
  // Each settled slide uses up one step and raises no row. With 2 left, the first still pass
  // leaves 1 and also blocks the top-up; the next turn leaves 0, takes the ice off the ready row,
  // and may top up again. An empty board uses no step, so the slide raises its row first.
  if (counters.DWAD_REMAINING_STEP >= 1 && Blocks::GetHangNum() >= 1) {
    counters.DWAD_REMAINING_STEP -= 1;
    _userMove = false;
    if (counters.DWAD_REMAINING_STEP == 0) {
      if (EffectController* eff = Effects()) eff->RemoveReadyBgIceEff(readyGroup, true);
    }
  }
  if (_userMove) {
    // Cleared before the next pass is scheduled; otherwise every still pass would raise another
    // row and the turn would never settle.
    _userMove = false;
    AddBlockItems();
    After(Constant::UpAnimTime + Constant::UpEndWaitTime, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
    return;
  }
  // The top-up adds one row per pass until the target for the score is reached. With a target of 3
  // and one row on the board it takes two passes, as long as the new rows clear nothing.
  bool topUp = true;
  if (_specialGoldEffNoNewBlocksTime >= 1) {
    if (Blocks::GetHangNum() <= 1) {
      _specialGoldEffNoNewBlocksTime = 0;  // the effect ends early
    } else {
      topUp = false;
    }
  }
  if (topUp && counters.DWAD_REMAINING_STEP <= 0 &&
      Blocks::GetHangNum() < Blocks::GetMaxHangNumByScore(Player::GetCurScore())) {
    AddBlockItems();
    After(Constant::UpAnimTime + Constant::UpEndWaitTime, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
    // The new row may have brought the board close to the top, so the warning is brought up to
    // date without waiting for the turn to settle.
    CheckDeadWarning();
    return;
  }
  if (resumed) {
    SettleResumedTurn();
  } else {
    Settle();
  }
  // Settle only schedules the end of the turn, so this check runs before EndOfTurn lets the player
  // move again.
  CheckDeadWarning();
}

void GamePlayDialog::ClearStage(std::shared_ptr<ClearContext> ctx) {
  if (!ctx->canClear) {
    After(kFallOnlyWait, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
    return;
  }
  GameStatus& counters = Counters();
  if (_firstTimeRemove) {
    _firstTimeRemove = false;
    Statistics::Send("remove_block_first");
    HostServices::SubmitBaseData();
  }
  const int cleared = static_cast<int>(ctx->clearHang.size());
  // RemoveNumber grows by rows, not by passes: two rows cleared together add 2.
  counters.RemoveNumber += cleared;
  if (Player::IsSecondChanceUsed()) counters.ContinueRemove += cleared;

  // The rules set off the special blocks of the cleared rows, chain
  // included; from here on the stages only show and score what they did.
  ctx->special = Blocks::ResolveSpecialBlocks(ctx->clearSpecialBlocks);
  const SpecialClear& special = ctx->special;
  // The item is looked up now, while it is still in the list; scoring will take it out.
  if (special.isSpecialGold) ctx->specialGoldItem = GetBlockItemByPosIndex(special.specialGoldPos);

  EffectController* eff = Effects();
  // The first time a gold block goes off, the pass stops here without scoring. The replay comes
  // through with isReplay set, skips this block and goes on to the effects and the score.
  if (special.isSpecialGold && !ctx->isReplay) {
    if (!Constant::SpecialGoldAdClear) {
      // Nothing of this clear is scored: the replay clears again from the
      // board kept before it, with the gold effect.
      MoveEnd(std::nullopt, PreviousBlocks(), true, true);
      return;
    }
    if (BlockItem* gold = ctx->specialGoldItem) {
      After(Constant::ClearWaitTime, [this, gold] {
        if (EffectController* e = Effects()) {
          e->ShowClearSpecialEdgeEff(gold, kHighlightDelay, kHighlightOpacity, kHighlightFade);
          e->RemoveSpecialEffGoldCountDown(gold);
        }
      });
    }
    // The gold reward dialog decides how the pass is replayed.
    Vec2 pos;
    // The dialog opens from the spot where the gold block is drawn: the item's position plus the
    // offset of its image. Without an item the position stays at the default.
    if (BlockItem* gold = ctx->specialGoldItem) {
      pos = gold->GetNode().position;
      if (const Node* img = gold->ImageNode()) pos = pos + img->position;
    }
    After(kGoldDialogDelay, [this, pos] { ShowSpecialGoldDialog(pos); });
    return;
  }

  // wait adds up the time until ScoringStage, and lead is the extra delay before the special
  // effects. Whatever lengthens lead is added to wait as well, so that scoring does not catch up
  // with the effects.
  float wait = Constant::ClearWaitTime;
  float lead = 0.0f;
  if (special.isSpecialGold && ctx->isReplay && ctx->specialGoldSuccess) {
    Counters().SpecialGoldShake += 1;
    HostServices::VibratorStart(Vibration::special_gold);
    ctx->gold = Blocks::ApplySpecialGoldEffect();
    if (ctx->gold.type == SpecialGoldEffType::NoNewBlocks) {
      // Only sets the length here. The countdown is started by EndOfTurn, so the effect loses no
      // time while this turn is still resolving.
      _specialGoldEffNoNewBlocksTime = Constant::SpecialGoldEffNoNewBlocksTime;
    }
    if (ctx->specialGoldItem && eff) {
      eff->ShowClearSpecialEdgeEff(ctx->specialGoldItem, kHighlightDelay, kHighlightOpacity, kHighlightFade);
    }
    if (Constant::SceneVersion == "2") {
      wait += kSceneTwoGoldLead;
      lead = kSceneTwoGoldLead;
    }
  }
  if (!ctx->clearSpecialBlocks.empty()) {
    // The gold wait grows with the number of blocks hit: with a clear time of 1.0, an interval of
    // 0.1 and 5 blocks it comes to 1.5 seconds. Without gold hits the count is 0 and the bronze
    // wait applies.
    const auto goldCount = static_cast<float>(ctx->gold.clearSpecialEdgeBlocksGold.size());
    const float goldWait = Constant::SpecialGoldClearTime + Constant::SpecialGoldClearIntervalTime * goldCount;
    if (Constant::SceneVersion == "2") {
      if (goldCount >= 1) {
        wait += goldWait;
      } else if (!ctx->special.clearSpecialEdgeBlocksBronze.empty()) {
        wait += Constant::SpecialClearTime - kSceneTwoBronzeWaitCut;
      }
    } else if (Constant::SceneVersion == "3") {
      const float a = goldCount >= 1 ? goldWait : 0.0f;
      const float b = goldCount < 1 && !ctx->special.clearSpecialEdgeBlocksBronze.empty()
                          ? Constant::SpecialClearTime + kSceneThreeBronzeExtra
                          : 0.0f;
      // At most one of the two is above zero, since a needs a gold hit and b needs none, so max
      // picks whichever applies.
      wait += std::max(a, b);
    }
    After(lead + Constant::ClearWaitTime, [this, ctx] { SpecialEffectsStage(ctx); });
    // Added in each scene version, on top of the waits chosen above, so the effects scheduled just
    // before get their time before scoring.
    wait += Constant::SpecialClearTime;
  }
  const bool inGuide = Player::IsInGuide();
  if (inGuide) {
    After(kGuideRowEffectDelay, [this, ctx] { GuideRowEffect(ctx); });
    wait += Constant::SecondChanceClearEffTime + kGuideRowExtraWait;
  }
  // During the guide GuideRowEffect flashes the rows and counts the shakes, so this block stays
  // out of it and nothing is counted twice.
  if (Constant::SceneVersion == "3" && !inGuide) {
    for (int hang : ctx->clearHang) {
      for (int lie = 0; lie < kRow; ++lie) {
        BlockItem* item = GetBlockItemByPosIndex(hang * kRow + lie);
        if (item && eff) eff->ShowClearSpecialEdgeEff(item, kHighlightDelay, kRowFlashOpacity, kHighlightFade);
      }
      counters.RemoveShake += 1;
      if (ctx->special.shouldVibrator) HostServices::VibratorStart(Vibration::remove);
    }
    if (ctx->clearHang.size() > 1) counters.ComboShake += 1;
  }
  if (Constant::SceneVersion == "3") {
    // Scheduled only after all additions to wait are done, because the replacement is timed
    // backwards from the scoring stage.
    After(wait - kBronzeReplaceLead, [this, ctx] { BronzeItemReplacement(ctx); });
  }
  After(wait, [this, ctx] { ScoringStage(ctx); });
}

void GamePlayDialog::SpecialEffectsStage(std::shared_ptr<ClearContext> ctx) {
  // The counters and the sound do not depend on there being effects to show.
  EffectController* eff = Effects();
  GameStatus& counters = Counters();
  for (const CellRecord& s : ctx->clearSpecialBlocks) {
    if (s[BlockKey::Special] == static_cast<int>(BlockSpecial::Rainbow)) {
      if (eff) eff->ShowClearSpecialEff(GetBlockItemByPosIndex(s[BlockKey::Pos]));
    }
  }
  PlaySound("thunder");
  for (int pos : ctx->special.clearSpecialEdgeBlocks) {
    BlockItem* item = GetBlockItemByPosIndex(pos);
    if (!item) continue;
    // Edge blocks are the ones that went off or were hit through a special block. Rainbow ones get
    // their own effect and plain ones the edge highlight; other special blocks get nothing in this
    // loop.
    if (item->GetSpecial() == static_cast<int>(BlockSpecial::Rainbow)) {
      if (eff) eff->ShowClearSpecialEff(item);
    } else if (!item->IsSpecial()) {
      if (eff) eff->ShowClearSpecialEdgeEff(item, kHighlightDelay, kHighlightOpacity, kHighlightFade);
    }
  }
  for (const auto& [pos, info] : ctx->special.specialEdgeBronzeToNew) {
    counters.SpecialBronze += 1;
    if (eff) eff->ShowClearSpecialEffBronze(pos, info);
  }
  // _specialGoldEffNoNewBlocksTime above zero means that the effect holding back new blocks is
  // active. Split and clearing gold are recognised by their result lists instead.
  if (ctx->specialGoldItem && _specialGoldEffNoNewBlocksTime > 0) {
    counters.SpecialGold += 1;
    if (eff) eff->ShowClearSpecialEffGoldOnly(ctx->specialGoldItem);
    Vibrate();
  }
  if (!ctx->gold.specialGoldEffSplitEdgeToNew.empty() && ctx->specialGoldItem) {
    counters.SpecialGold += 1;
    if (eff) eff->ShowClearSpecialEffGoldSplit(ctx->specialGoldItem->GetPosIndex(), ctx->gold.specialGoldEffSplitEdgeToNew);
    Vibrate();
  }
  if (!ctx->gold.clearSpecialEdgeBlocksGold.empty()) {
    for (const CellRecord& s : ctx->clearSpecialBlocks) {
      if (s[BlockKey::Special] == static_cast<int>(BlockSpecial::Gold)) {
        counters.SpecialGold += 1;
        if (eff) eff->ShowClearSpecialEffGold(s[BlockKey::Pos], ctx->gold.clearSpecialEdgeBlocksGold);
        // One gold block carries the effect for the whole list of hits, so the search stops at the
        // first one found.
        break;
      }
    }
    // Gold can also be set off by a neighbouring special block without standing in a cleared row,
    // so the edge blocks are searched too.
    for (int pos : ctx->special.clearSpecialEdgeBlocks) {
      BlockItem* item = GetBlockItemByPosIndex(pos);
      if (item && item->GetSpecial() == static_cast<int>(BlockSpecial::Gold)) {
        if (eff) eff->ShowClearSpecialEffGold(pos, ctx->gold.clearSpecialEdgeBlocksGold);
        break;
      }
    }
    Vibrate();
  }
}

void GamePlayDialog::GuideRowEffect(std::shared_ptr<ClearContext> ctx) {
  EffectController* eff = Effects();
  GameStatus& counters = Counters();
  for (int hang : ctx->clearHang) {
    if (eff) eff->ShowSecondChanceClearHangEff(nullptr, hang);
    for (int lie = 0; lie < kRow; ++lie) {
      BlockItem* item = GetBlockItemByPosIndex(hang * kRow + lie);
      if (item && eff) eff->ShowClearSpecialEdgeEff(item, kHighlightDelay, kHighlightOpacity, kHighlightFade);
    }
    counters.RemoveShake += 1;
    if (ctx->special.shouldVibrator) HostServices::VibratorStart(Vibration::remove);
  }
  if (ctx->clearHang.size() > 1) counters.ComboShake += 1;
}

void GamePlayDialog::BronzeItemReplacement(std::shared_ptr<ClearContext> ctx) {
  for (int pos : ctx->special.clearSpecialEdgeBlocksBronze) {
    if (!GetBlockItemByPosIndex(pos)) continue;
    // A cell that the gold effect clears as well keeps its item, since ShowScoredBlock can show
    // nothing where there is no item.
    if (!ctx->gold.clearSpecialEdgeBlocksGold.empty() && Contains(ctx->gold.clearSpecialEdgeBlocksGold, pos)) continue;
    RemoveBlockItemByIndex(pos, false);
  }
  for (const CellRecord& r : ctx->special.newBlocks) {
    const int pos = r[BlockKey::Pos];
    // The rules may already have emptied the cell of a new piece; an item created there would have
    // no block behind it.
    if (!Blocks::HaveBlock(pos)) continue;
    RemoveBlockItemByIndex(pos, false);
    BlockItem* item = CreateBlockItem(r, false);
    if (!item) continue;
    // The piece reappears 0.5 seconds after a swap that ran 0.3 seconds before scoring, so 0.2
    // seconds into scoring. Its node may be gone by then, and the weak pointer turns the callback
    // into a no-op.
    std::weak_ptr<Node> node = item->GetNode().shared_from_this();
    item->GetNode().SetActive(false);
    After(kBronzeReappear, [node] {
      if (auto n = node.lock()) n->SetActive(true);
    });
  }
}

// Only shows what the rules decided, so a missing item costs an effect but no points. An iced
// block loses its ice and stays on the board; any other block is removed, after its effect has
// read the item.
void GamePlayDialog::ShowScoredBlock(const ScoredBlock& scored) {
  BlockItem* item = GetBlockItemByPosIndex(scored.pos);
  if (!item) return;
  EffectController* eff = Effects();
  if (scored.ice) {
    if (eff) {
      eff->ShowClearIceEff(item);
      eff->RemoveIceEff(item);
    }
  } else {
    if (eff) eff->ShowClearBlockEff(item, true);
    RemoveBlockItemByIndex(scored.pos, true);
  }
}

void GamePlayDialog::ScoringStage(std::shared_ptr<ClearContext> ctx) {
  GameStatus& counters = Counters();
  EffectController* eff = Effects();
  // The rules work out the score; what they need that only the items know is
  // handed over: the moved block, and how far each block fell last.
  ClearScoreInput input;
  input.unitBlockScore = _unitBlockScore;
  input.clearHang = ctx->clearHang;
  if (_movedBlockItem && _movedBlockItem->IsMovedBlockItem) {
    input.moved = MovedBlock{_movedBlockItem->GetBlockId(), _movedBlockItem->OriHang};
  }
  // Collected before any item is removed below, as a removed item could no longer tell how far it
  // fell. Cells without an item keep the default value.
  for (int slot = 0; slot < kBoardCells; ++slot) {
    if (const BlockItem* item = GetBlockItemByPosIndex(slot)) input.lastFall[static_cast<std::size_t>(slot)] = item->LastDownOffsetY;
  }
  // In scene version "3" the split pieces already have their items when the rows are scored, and
  // the rules are told so.
  input.piecesBeforeRows = Constant::SceneVersion == "3";
  const ClearScore score = Blocks::Current().ScoreClear(ctx->beforeClear, ctx->special, ctx->gold, input);

  for (const ScoredRow& row : score.rows) {
    if (Constant::LevelUpOtherEffSwitch && eff) eff->ShowClearToLevelEff(row.hang);
    for (const ScoredBlock& scored : row.blocks) ShowScoredBlock(scored);
    // The combo counts rows over the whole turn and starts at -1: the first row makes it 0, the
    // second 1. A combo effect therefore needs at least two rows, cleared together or in
    // successive passes.
    _clearCombo += 1;
  }
  for (const std::string& clearType : score.clearTypes) AddClearType(clearType, 0);
  if (score.movedBlockCleared && _movedBlockItem) {
    _movedBlockItem->IsMovedBlockItem = false;
    _movedBlockItem->OriHang = 0;
    // ClearTypeCCombo reads this mark further down, so it has to be set before that call.
    _movedBlockItem->WillBeHangRemove = true;
  }

  // Scene version "3" replaced the split blocks' items before scoring; the
  // other looks replace them here, so that every piece has its own item.
  if (Constant::SceneVersion != "3" && !ctx->special.clearSpecialEdgeBlocksBronze.empty()) {
    for (int pos : ctx->special.clearSpecialEdgeBlocksBronze) RemoveBlockItemByIndex(pos, false);
    for (const CellRecord& r : ctx->special.newBlocks) {
      RemoveBlockItemByIndex(r[BlockKey::Pos], false);
      CreateBlockItem(r, false);
    }
  }
  if (!ctx->gold.specialGoldEffSplitBlocks.empty()) {
    for (int pos : ctx->gold.specialGoldEffSplitBlocks) RemoveBlockItemByIndex(pos, false);
    for (const CellRecord& r : ctx->gold.specialGoldEffSplitBlocksNew) CreateBlockItem(r, false);
  }
  // The edge and gold blocks are shown after the replacements above, because their positions may
  // refer to the new pieces.
  for (const ScoredBlock& scored : score.edgeBlocks) ShowScoredBlock(scored);
  for (const ScoredBlock& scored : score.goldBlocks) ShowScoredBlock(scored);
  if (!ctx->gold.clearSpecialEdgeBlocksGold.empty() && eff) eff->RemoveClearSpecialEffGoldFaDianEff();

  // Counts clearing passes, not rows. From -1 the first clear plays clear_1, the second clear_2,
  // and from the sixth on it stays at clear_6.
  const int n = _clearComboSound + 2;
  _clearComboSound += 1;
  PlaySound("clear_" + std::to_string(n < kSoundCount ? n : kSoundCount));

  if (score.total > 0) {
    if (_clearCombo >= 1) {
      if (eff) eff->ShowComboEff(_clearCombo);
      bool tip = false;
      if (_clearCombo == 2 && !counters.Combo2Tip && !Player::IsInGuide()) {
        counters.Combo2Tip = true;
        tip = true;
      }
      // A higher tip marks the lower ones as shown, so they do not turn up later in the run. The
      // comparisons are exact: a combo that jumps from 1 to 3 shows no tip for 2.
      if (_clearCombo == 4 && !counters.Combo4Tip) {
        counters.Combo2Tip = counters.Combo4Tip = true;
        tip = true;
      }
      if (_clearCombo == 7 && !counters.Combo7Tip) {
        counters.Combo2Tip = counters.Combo4Tip = counters.Combo7Tip = true;
        AddAchievementTip("COMBO TIMES", 7);
      } else if (tip) {
        AddAchievementTip("COMBO TIMES", _clearCombo);
      }
    }
    if (eff) eff->ShowScoreEff(score.total, score.ice);
  }
  counters.RemoveFrozen += score.ice;
  // The points for ice are included here even when no block score was made, while the score effect
  // gets the two amounts separately.
  Player::SetCurScore(Score32::Add(Player::GetCurScore(), score.totalWithIce));
  After(Constant::ScoreUpdateDelayTime, [this] { UpdateScoreUi(true); });

  if (_movedBlockItem) {
    if (const int c = ClearTypeCCombo(_clearCombo, _movedBlockItem->WillBeHangRemove)) AddClearType("C", c);
  }

  float wait = Constant::DownEndWaitTime;
  if (!ctx->special.clearSpecialEdgeBlocks.empty() || !ctx->special.clearSpecialEdgeBlocksBronze.empty() || ctx->special.isSpecialGold) {
    wait += Constant::SpecialEdgeClearTime;
  }
  // Blocks above the cleared rows may now fall and fill further rows, so another pass follows. The
  // chain ends with a pass that finds nothing to move or clear.
  After(wait, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
}

// combo matters only for type "C", which adds it to its counter; the other types add 1.
void GamePlayDialog::AddClearType(const std::string& clearType, int combo) {
  GameStatus& counters = Counters();
  if (clearType == "A1") {
    counters.clearTypeA += 1;
  } else if (clearType == "A2") {
    counters.clearTypeA2 += 1;
  } else if (clearType == "B1") {
    counters.clearTypeB += 1;
  } else if (clearType == "B2") {
    counters.clearTypeB2 += 1;
  } else if (clearType == "C") {
    counters.clearTypeC += combo;
    const int c = counters.clearTypeC;
    // The tip needs an exact hit: a counter that goes from 4 to 6 passes 5 without one.
    if (c == 5 || c == 10 || c == 20) AddAchievementTip("SKILLFUL MOVES", c);
  }
}

void GamePlayDialog::Settle() {
  GameStatus& counters = Counters();
  EffectController* eff = Effects();
  // At this point -1 means that no row was cleared, 0 means one row and 2 means three rows.
  if (_clearCombo >= 1) {
    counters.ComboNumber += _clearCombo;
    if (_clearCombo > counters.HighComboNumber) counters.HighComboNumber = _clearCombo;
    if (_clearCombo >= kMascotCombo && eff) eff->ShowManEffByName("xingfen");
  }
  if (_clearCombo < 0) {
    _stepScore = 0;
  } else {
    // Counts turns in a row that cleared something. A tip needs a new best for the run, so a
    // second streak of 5 after a best of 6 stays quiet.
    _stepScore += 1;
    if (_stepScore > counters.StepScore) {
      counters.StepScore = _stepScore;
      if (_stepScore == 5 || _stepScore == 8 || _stepScore == 10) AddAchievementTip("KEEP SCORING", _stepScore);
    }
  }
  // The level is compared with the one at the time of the slide, and the baseline moves up at once
  // so the same rise is not announced twice.
  if (Blocks::UpdateLevelByScore(Player::GetCurScore()) > _userMoveLevel) {
    _userMoveLevel = Blocks::CurLevel();
    const int level = Blocks::CurLevel();
    After(kLevelUpDelay, [this, level] {
      if (EffectController* e = Effects()) e->ShowLevelUpEff(level);
    });
  }

  float wait = 0.0f;
  const auto iced = Blocks::GetIceBlocks();
  if (iced && !iced->empty()) {
    if (eff) eff->ShowWindEff();
    PlaySound("frozen");
    BlockItem* last = nullptr;
    for (int pos : *iced) {
      if (BlockItem* item = GetBlockItemByPosIndex(pos)) {
        if (eff) eff->AddIceEff(item, true);
        last = item;
      }
    }
    // The end of the turn waits for the ice to form, so the player cannot slide a block in the
    // middle of the animation.
    wait = Constant::IceTime + kClearStageLead;
    if (Player::ShouldShowIceTip()) {
      After(kTipDelay, [this, last] {
        Player::SetAlreadyShowIceTip();
        if (EffectController* e = Effects()) e->ShowIceTipEff(last);
      });
      wait += kTipDelay;
    }
  } else if (const auto stones = Blocks::GetStoneBlocks(); stones && !stones->empty()) {
    PlaySound("toStone");
    for (int pos : *stones) {
      if (eff) eff->AddSpecialEffStone(GetBlockItemByPosIndex(pos));
    }
    wait = Constant::IceTime + kClearStageLead;
    if (Player::ShouldShowStoneTip()) {
      // Only the position is kept, and the item is looked up when the tip is due. If it is gone by
      // then, the tip is not marked as shown and can come another time.
      const int first = stones->front();
      After(kTipDelay, [this, first] {
        if (BlockItem* item = GetBlockItemByPosIndex(first)) {
          Player::SetAlreadyStoneTip();
          if (EffectController* e = Effects()) e->ShowStoneTipEff(item);
        }
      });
      wait += kTipDelay;
    }
  }
  After(wait, [this] { EndOfTurn(); });
}

void GamePlayDialog::EndOfTurn() {
  EffectController* eff = Effects();
  if (Player::IsInGuide()) {
    if (eff) eff->ShowGuideStepEff();
    Player::GuideEnd();
    // GuideEnd may or may not finish the guide, so the state is asked again. Only the turn that
    // really leaves it reports the end and brings up the banner.
    if (!Player::IsInGuide()) {
      if (eff) eff->RemoveGuideStepEff(true);
      SendAFOnce(&AFData::guide_end, "guide_end");
      Statistics::Send("enter_game");
      ShowBanner();
      CheckShowTopUIMask(false);
    }
  }
  // Both counters go back to -1, the value from which the row and sound counts of the next turn
  // start.
  _clearCombo = -1;
  _clearComboSound = -1;
  Player::SetUserCanMove(true);
  // The status and the board are stored before SettleTurn closes the turn that MoveEnd opened with
  // BeginTurn, and SaveData comes last so that it covers all of it.
  Player::SaveGameStatusData();
  SaveBlocksData(true);
  ManagerLocalData::SettleTurn();
  ManagerLocalData::SaveData();
  if (onTurnEnd) onTurnEnd();
  if (_downBlockItemNull) {
    _downBlockItemNull = false;
    // A fall met a missing item during this turn. The items are rebuilt from the settled board,
    // and a fresh pass checks it once more.
    RemoveAllBlockItems();
    CreateBlocks(Blocks::GetBlocksData(), false);
    MoveEnd(std::nullopt, nullptr, false, true);
  }
  // The countdown starts only while the time is still at its full value. Once a second has gone by
  // the value is lower, so later turns do not start a second chain of timers.
  if (_specialGoldEffNoNewBlocksTime == Constant::SpecialGoldEffNoNewBlocksTime && _specialGoldEffNoNewBlocksTime > 0) {
    UpdateSpecialGoldNoNewBlocksTime();
  }
  SpecialGoldEffCountDownEnd(false);
  if (eff) eff->RemoveClearSpecialEffGoldFaDianEff();
}

void GamePlayDialog::UpdateSpecialGoldNoNewBlocksTime() {
  if (EffectController* eff = Effects()) eff->ShowReadyCountDownEff(_specialGoldEffNoNewBlocksTime);
  // Calls itself once a second: a time of 3 shows 3, 2 and 1, and then the ice on the ready row is
  // removed.
  After(kCountdownStep, [this] {
    _specialGoldEffNoNewBlocksTime -= 1;
    if (_specialGoldEffNoNewBlocksTime > 0) {
      UpdateSpecialGoldNoNewBlocksTime();
    } else {
      // MoveEnd may have ended the effect early by setting the time to 0. The step above then
      // makes it -1, and this puts it back to 0.
      _specialGoldEffNoNewBlocksTime = 0;
      if (EffectController* eff = Effects()) eff->RemoveReadyIceEff();
    }
  });
}

void GamePlayDialog::CheckDeadWarning() {
  EffectController* eff = Effects();
  if (!eff) return;
  const bool danger = Blocks::IsDangerous();
  const bool shown = eff->IsShowingDeadWarning();
  if (!danger) {
    // A warning that was showing while the board is no longer dangerous counts as one rescue.
    if (shown) Counters().DieToLifeCount += 1;
    eff->RemoveDeadWarning();
    eff->RemoveB421Eff();
    return;
  }
  // The offers below are made only when the warning first appears, not again on each pass while
  // the danger lasts.
  if (shown) return;
  eff->ShowDeadWarning();
  GameStatus& counters = Counters();
  const auto rewardAdReady = [] {
    const auto& query = RewardAdQuery();
    return query && query();
  };
  if (Constant::B421Switch && !counters.b421_Clk && !counters.continueClk && !eff->IsB421EffShowing() &&
      rewardAdReady()) {
    const int p = Blocks::GetB421Block();
    if (BlockItem* item = GetBlockItemByPosIndex(p)) {
      _b421BlockItem = item;
      // The id is kept along with the item pointer, so the block can still be identified by
      // something other than its item.
      _b421BlockId = item->GetBlockId();
      // The badge's press comes back here, while the screen is there.
      B421Eff::SetAcceptHandler([this, self = GetNode().weak_from_this()] {
        if (!self.expired()) OnB421AdPressed();
      });
      eff->AddB421Eff(item);
      counters.b421_Count += 1;
    }
  }
  if (Constant::B43221Switch && !counters.DWAD_CLICK && rewardAdReady() &&
      !ManagerDialog::IsExistDialog(B43221Dialog::kName)) {
    ShowB43221Dialog();
  }
}

void GamePlayDialog::Vibrate() {
  if (Constant::VibratorSwitch) Tools::DoVibrator(Constant::VibratorTime, Constant::VibratorAmplitude);
}

}  // namespace gemglide
