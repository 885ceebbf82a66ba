// The offers that trade a video for help while the board is in danger, and
// the gold count-down's end: the single-block split (the badge on a long
// block), the split of every long block (the split dialog, also the top-row
// second chance), and what each reward does to the board. A reward lifts
// the split blocks over a dimmed screen, puts their pieces in their place
// and resolves a pass; new rows are held back for a few turns.
//
// An advert that fails or is closed before its reward gives the board back
// exactly as if the offer had been declined: input opens again, the click
// is taken back (so the offer, and the second chance a single-block split
// would cost, stay available), and nothing else changes.
#include <algorithm>

#include "board/GameCounters.h"
#include "data/Constant.h"
#include "data/Log.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/GamePlayHooks.h"
#include "presentation/BlockItem.h"
#include "presentation/effects/EffectController.h"
#include "profile/AFData.h"
#include "profile/GameStatus.h"
#include "profile/ManagerLocalData.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

constexpr int kRow = Constant::Lie;
constexpr int kTopRow = Constant::Hang - 1;
constexpr int kLongBlock = 4;
constexpr float kHighlightDelay = 0.02f;
constexpr float kHighlightOpacity = 0.5f;
constexpr float kHighlightFade = 0.2f;
// The lift of a split block: it grows after a moment, holds, and settles.
constexpr float kLiftScale = 1.3f;
constexpr float kLiftGrowTime = 0.1f;
constexpr float kLiftSettleTime = 0.15f;
constexpr float kB421LiftDelay = 0.1f;
constexpr float kB421LiftHold = 0.8f;
constexpr float kB421PassDelay = 0.1f;
// The split of every long block lifts them one after the other.
constexpr float kWalkDelay = 0.1f;
constexpr float kWalkDelayStep = 0.05f;
constexpr float kWalkHold = 0.7f;
constexpr float kWalkHoldStep = 0.06f;
constexpr int kWalkShakeEvery = 3;
constexpr float kWalkPassDelay = 0.5f;
// The top-row second chance clears this row only, from then on.
constexpr int kTopRowBandNum = 1;
constexpr float kBandClearPass = 0.05f;
constexpr int kWholeBand = 100;
// How often a paid reward looks whether its advert has gone.
constexpr float kAdvertGonePoll = 0.05f;

GameStatus& Counters() { return CurrentGameStatus(); }

bool RewardAdReady() {
  const auto& query = RewardAdQuery();
  return query && query();
}

// The centre of an item in its parent's units (its node sits at the lower
// left of the block).
Vec2 CentreOffset(const BlockItem& item) {
  return {item.GetLength() * Constant::BlockWidth / 2.0f, Constant::BlockHeight / 2.0f};
}

}  // namespace

// ---- The gold count-down's end ----

void GamePlayDialog::SpecialGoldEffCountDownEnd(bool isCountDownEnd) {
  if (!Player::UserCanMove() || !Constant::SpecialGoldCountDownSwitch) return;
  int pos = 0;
  BlockItem* gold = nullptr;
  for (; pos < kBoardCells && !gold; ++pos) {
    BlockItem* item = GetBlockItemByPosIndex(pos);
    if (item && item->GetSpecial() == static_cast<int>(BlockSpecial::Gold)) gold = item;
  }
  if (!gold) return;
  pos = gold->GetPosIndex();
  EffectController* eff = Effects();
  if (!isCountDownEnd && eff && eff->IsSpecialEffGoldCountDowning(gold)) return;
  // The split badge, if it shows, stays on its block through the rebuild.
  BlockItem* marked = eff && eff->IsB421EffShowing() ? MarkedB421Item() : nullptr;
  const int markedPos = marked ? marked->GetPosIndex() : -1;
  RemoveBlockItemOtherEff(gold);
  Blocks::ChangeGoldToCommon();
  RemoveAllBlockItems();
  CreateBlocks(Blocks::GetBlocksData(), false);
  if (eff) eff->ShowClearSpecialEdgeEff(GetBlockItemByPosIndex(pos), kHighlightDelay, kHighlightOpacity, kHighlightFade);
  if (BlockItem* again = GetBlockItemByPosIndex(markedPos); again && eff) {
    _b421BlockItem = again;
    _b421BlockId = again->GetBlockId();
    eff->AddB421Eff(again);
  }
  SaveBlocksData(true);  // between turns: the board is settled
  ManagerLocalData::SaveData();
}

// ---- The single-block split ----

BlockItem* GamePlayDialog::MarkedB421Item() const {
  if (!_b421BlockItem) return nullptr;
  // The marked item, if it still shows the block it was put on.
  for (int pos = 0; pos < kBoardCells; ++pos) {
    BlockItem* item = GetBlockItemByPosIndex(pos);
    if (item == _b421BlockItem) return item->IsBound() && item->GetBlockId() == _b421BlockId ? item : nullptr;
  }
  return nullptr;
}

void GamePlayDialog::OnB421AdPressed() {
  GameStatus& counters = Counters();
  counters.b421_Clk = true;
  Player::SetUserCanMove(false);
  ResetClearTipTime();
  if (EffectController* eff = Effects()) eff->RemoveB421Eff();
  _splitAwaited = RewardVideoPlayType::B421;
  Player::SaveGameStatusData();
  ManagerLocalData::SaveData();
  // The advert layer answers with B421Result; without one nothing can pay.
  if (const auto& play = RewardAdPlayer()) {
    play(RewardVideoPlayType::B421);
  } else {
    B421Result(false);
  }
}

void GamePlayDialog::B421Result(bool success) {
  if (_splitAwaited != RewardVideoPlayType::B421) {
    Log::Warning(kGamePlayTag, "a single-block split result that nothing waits for is ignored");
    return;
  }
  _splitAwaited.reset();
  if (!success) {
    SplitOfferDeclined(RewardVideoPlayType::B421);
    return;
  }
  // The reward is paid while the card still shows: the split waits for it
  // to close, so that the player sees it (a game closed in between resumes
  // with the offer open again, as if the advert had not paid).
  WhenAdvertGone([this] { ApplyB421(); });
}

void GamePlayDialog::ApplyB421() {
  // Until the pass settles, a game that ends keeps the last settled turn.
  ManagerLocalData::BeginTurn();
  GameStatus& counters = Counters();
  EffectController* eff = Effects();
  ResetClearTipTime();
  counters.b421_Use = true;
  counters.b421_SlideNumber = counters.SlideNumber;
  if (eff) eff->AddReadyBgIceEff(readyGroup, true);
  counters.DWAD_REMAINING_STEP = Constant::B421NotAddBlockStep + 1;
  BlockItem* item = MarkedB421Item();
  _b421BlockItem = nullptr;
  const int pos = item ? item->GetPosIndex() : -1;
  const bool longBlock = item && Blocks::HaveBlock(pos) &&
                         Blocks::GetBlocksData()[static_cast<std::size_t>(pos)][BlockKey::Length] == kLongBlock;
  if (Blocks::GetB421Block() < 0 || !longBlock) {
    // Nothing to split: the reward is the pause of new rows; the pass hands
    // the board back.
    After(kB421PassDelay, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
    return;
  }
  if (eff) eff->AddBlackMaskEff();
  LiftToEffectLayer(*item);
  if (eff) eff->AddHighLightEff(item);
  Node& node = item->GetNode();
  const Vec2 home = node.position;
  const Vec2 centre = home + CentreOffset(*item);
  // It grows about its centre.
  const Vec2 grown = centre - CentreOffset(*item) * kLiftScale;
  auto lift = Tweens::MakeSequence();
  lift->AppendInterval(kB421LiftDelay);
  lift->Append(Tweens::Scale(node, kLiftScale, kLiftGrowTime));
  lift->Join(Tweens::Move(node, grown, kLiftGrowTime));
  lift->AppendInterval(kB421LiftHold);
  lift->Append(Tweens::Scale(node, 1.0f, kLiftSettleTime));
  lift->Join(Tweens::Move(node, home, kLiftSettleTime));
  lift->SetUnscaled();
  std::weak_ptr<Node> self = GetNode().weak_from_this();
  lift->OnComplete([this, self, item, pos] {
    if (self.expired()) return;
    if (EffectController* e = Effects()) {
      e->RemoveHighLightEff(item);
      e->ShowShakeEff();
      e->RemoveBlackMaskEff();
      e->ShowClearBlockEff(item, true);
    }
    const auto pieces = Blocks::ChangeB421(pos);
    RemoveBlockItemByIndex(pos, true);
    if (pieces) {
      for (const CellRecord& piece : *pieces) CreateBlockItem(piece, false);
    }
    After(kB421PassDelay, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
  });
}

// ---- The split of every long block ----

void GamePlayDialog::PlayB43221Ad() {
  _splitAwaited = RewardVideoPlayType::B43221;
  if (const auto& play = RewardAdPlayer()) {
    play(RewardVideoPlayType::B43221);
  } else {
    B43221Result(false);
  }
}

void GamePlayDialog::B43221Result(bool success) {
  if (_splitAwaited != RewardVideoPlayType::B43221) {
    Log::Warning(kGamePlayTag, "a split result that nothing waits for is ignored");
    return;
  }
  _splitAwaited.reset();
  if (!success) {
    SplitOfferDeclined(RewardVideoPlayType::B43221);
    return;
  }
  WhenAdvertGone([this] { ApplyB43221(); });
}

void GamePlayDialog::ApplyB43221() {
  ManagerLocalData::BeginTurn();
  GameStatus& counters = Counters();
  EffectController* eff = Effects();
  ResetClearTipTime();
  counters.DWAD_USE = true;
  counters.DWAD_USE_SLIDENUMBER = counters.SlideNumber;
  if (eff) {
    eff->AddReadyBgIceEff(readyGroup, true);
  }
  counters.DWAD_REMAINING_STEP = Constant::B43221NotAddBlockStep + 1;
  if (eff) eff->AddBlackMaskEff();

  // The blocks' lengths before they split (their items keep what they
  // showed, the board forgets it).
  std::array<int, kBoardCells> lengths{};
  const BoardData& before = Blocks::GetBlocksData();
  for (std::size_t pos = 0; pos < lengths.size(); ++pos) lengths[pos] = before[pos][BlockKey::Length];
  std::array<bool, kBoardCells> changed{};
  auto newBlocks = std::make_shared<BoardData>();
  Blocks::ChangeB43221(changed, *newBlocks);

  struct Lifted {
    BlockItem* item;
    int pos;
    int length;
  };
  std::vector<Lifted> walk;
  const auto createPieces = [this, newBlocks](int pos, int length) {
    for (int p = pos; p < pos + length && p < kBoardCells; ++p) {
      const CellRecord& piece = (*newBlocks)[static_cast<std::size_t>(p)];
      if (piece.IsBlock()) CreateBlockItem(piece, false);
    }
  };
  // From the top row down (the top row is empty whenever this runs, so the
  // walk starts with row 8), left to right: the upper blocks lift first and
  // the lowest one last.
  for (int hang = kTopRow; hang >= 0; --hang) {
    for (int lie = 0; lie < kRow; ++lie) {
      const int pos = hang * kRow + lie;
      if (!changed[static_cast<std::size_t>(pos)]) continue;
      const int length = lengths[static_cast<std::size_t>(pos)];
      if (BlockItem* item = GetBlockItemByPosIndex(pos)) {
        walk.push_back({item, pos, length});
      } else {
        createPieces(pos, length);  // no item to lift: the pieces appear at once
      }
    }
  }
  if (walk.empty()) {
    if (eff) eff->RemoveBlackMaskEff();
    After(kWalkPassDelay, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
    return;
  }
  auto left = std::make_shared<int>(static_cast<int>(walk.size()));
  std::weak_ptr<Node> self = GetNode().weak_from_this();
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const Lifted lifted = walk[i];
    const int a = static_cast<int>(i) + 1;
    LiftToEffectLayer(*lifted.item);
    if (eff) eff->AddHighLightEff(lifted.item);
    Node& node = lifted.item->GetNode();
    const Vec2 home = node.position;
    auto lift = Tweens::MakeSequence();
    lift->AppendInterval(kWalkDelay + kWalkDelayStep * static_cast<float>(a));
    lift->Append(Tweens::Move(node, home * kLiftScale, kLiftGrowTime));
    lift->Join(Tweens::Scale(node, kLiftScale, kLiftGrowTime));
    lift->AppendInterval(std::max(0.0f, kWalkHold - kWalkHoldStep * static_cast<float>(a)));
    lift->Append(Tweens::Move(node, home, kLiftSettleTime));
    lift->Join(Tweens::Scale(node, 1.0f, kLiftSettleTime));
    lift->SetUnscaled();
    lift->OnComplete([this, self, lifted, a, left, createPieces] {
      if (self.expired()) return;
      if (EffectController* e = Effects()) {
        e->RemoveHighLightEff(lifted.item);
        if (a % kWalkShakeEvery == 1) e->ShowShakeEff();
        e->RemoveBlackMaskEff();
        e->ShowClearBlockEff(lifted.item, true);
      }
      RemoveBlockItemByIndex(lifted.pos, true);
      createPieces(lifted.pos, lifted.length);
      // The pass follows once every split block is back in its place.
      if (--*left == 0) After(kWalkPassDelay, [this] { MoveEnd(std::nullopt, nullptr, false, true); });
    });
  }
}

// ---- The top-row second chance ----

void GamePlayDialog::B43221And1HangResult() {
  // As with the splits, the reward plays once the card has closed.
  WhenAdvertGone([this] { ApplyB43221And1Hang(); });
}

void GamePlayDialog::ApplyB43221And1Hang() {
  GameStatus& counters = Counters();
  ResetClearTipTime();
  Player::UseSecondChance();
  counters.videoReward = "success";
  // From now on every second chance of this run clears the top row only.
  Constant::SecondChanceHangStart = kTopRow;
  Constant::SecondChanceHangNum = kTopRowBandNum;
  SendAFOnce(&AFData::video_reward, "video_reward");
  ClearSecondChanceBand([this] {
    _splitAwaited = RewardVideoPlayType::B43221;
    B43221Result(true);
  });
  Player::SaveGameStatusData();
}

void GamePlayDialog::ClearSecondChanceBand(std::function<void()> next) {
  auto clearBand = [this, next = std::move(next)] {
    EffectController* eff = Effects();
    const int first = Constant::SecondChanceHangStart;
    const int last = first + Constant::SecondChanceHangNum - 1;
    for (int hang = first; hang <= last; ++hang) {
      for (int slot = hang * kRow; slot < hang * kRow + kRow; ++slot) {
        BlockItem* item = GetBlockItemByPosIndex(slot);
        if (!item) continue;
        if (eff) eff->ShowClearBlockEff(item, false);
        Blocks::ClearBlockDataByIndex(slot);
        RemoveBlockItemByIndex(slot, true);
      }
    }
    PlaySound("clear_1");
    Blocks::UpdateMap();
    After(kBandClearPass, next);
  };
  if (EffectController* eff = Effects()) {
    eff->ShowSecondChanceClearHangEff(clearBand, kWholeBand);
  } else {
    clearBand();
  }
}

// ---- Offers that did not pay ----

void GamePlayDialog::SplitOfferDeclined(RewardVideoPlayType type) {
  GameStatus& counters = Counters();
  EffectController* eff = Effects();
  if (type == RewardVideoPlayType::B421) {
    counters.b421_Clk = false;
    // The badge comes back on its block, as it was before the press.
    BlockItem* item = MarkedB421Item();
    if (item && eff && Blocks::IsDangerous() && RewardAdReady()) eff->AddB421Eff(item);
  } else {
    counters.DWAD_CLICK = false;
    counters.DWAD_CLICK_SLIDENUMBER = 0;
  }
  Player::SetUserCanMove(true);
  Player::SaveGameStatusData();
  ManagerLocalData::SaveData();
}

void GamePlayDialog::WhenAdvertGone(std::function<void()> act) {
  const auto& onScreen = AdvertOnScreenQuery();
  if (!onScreen || !onScreen()) {
    act();
    return;
  }
  After(kAdvertGonePoll, [this, act = std::move(act)]() mutable { WhenAdvertGone(std::move(act)); });
}

void GamePlayDialog::LiftToEffectLayer(BlockItem& item) {
  EffectController* eff = Effects();
  if (!eff) return;
  // The layer lies over the board in the same units, so the item keeps its
  // place; it is drawn over the dimmer.
  eff->EffGroup().AddChild(item.GetNode().shared_from_this());
}

}  // namespace gemglide
