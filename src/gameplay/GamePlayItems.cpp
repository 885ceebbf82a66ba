// The block items of the play screen, kept in step with the board model:
// one item per block, in the slot of the block's head cell, bound to the
// block and moved with it. Rises move the model and the items together and let the
// next ready row in.
#include "board/ReadyQueue.h"
#include "data/Constant.h"
#include "data/Tools.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Tweens.h"
#include "gameplay/GamePlayDialog.h"
#include "gameplay/GamePlayHooks.h"
#include "presentation/BlockItem.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/effects/EffectController.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

constexpr int kRow = Constant::Lie;
constexpr int kPreparedItems = 20;
constexpr int kFairDrawMax = 100;
constexpr int kFairDrawHalf = 50;
// Help rows only when the board is at least this many rows below its target.
constexpr int kHelpRowMargin = 2;

BlockItem* ItemOf(const std::shared_ptr<Node>& node) { return node ? node->GetComponent<BlockItem>() : nullptr; }

}  // namespace

// Null means an empty slot or an index off the board, so callers can probe a position without a
// range check of their own.
BlockItem* GamePlayDialog::GetBlockItemByPosIndex(int posIndex) const {
  if (posIndex < 0 || posIndex >= kBoardCells) return nullptr;
  return ItemOf(_itemList[static_cast<std::size_t>(posIndex)]);
}

// Only adds items: a slot that already holds one would be overwritten, so the board's old items
// have to be removed first, as ApplyTurn does through ClearBoardEffects.
void GamePlayDialog::CreateBlocks(const BoardData& blocksData, bool specialGoldSuccess) {
  for (int pos = kBoardCells - 1; pos >= 0; --pos) {
    const CellRecord& r = blocksData[static_cast<std::size_t>(pos)];
    if (r.IsBlock()) CreateBlockItem(r, specialGoldSuccess);
  }
}

// The source slot is emptied before the target is checked, so a target off the board takes the
// item out of the list without returning it to the pool. An item already in the target slot is
// replaced, so moves must run in an order that vacates each target first.
void GamePlayDialog::MoveItem(int from, int to) {
  if (from < 0 || from >= kBoardCells || from == to) return;
  std::shared_ptr<Node> node = _itemList[static_cast<std::size_t>(from)];
  _itemList[static_cast<std::size_t>(from)] = nullptr;
  if (to < 0 || to >= kBoardCells) return;
  _itemList[static_cast<std::size_t>(to)] = node;
  if (BlockItem* item = ItemOf(node)) item->MovedTo(to);
}

void GamePlayDialog::PrepareItemPool(std::shared_ptr<Node> prefab) {
  // The first call decides the template; a prefab passed once the pool has its base is ignored.
  if (_blockItemsPool.HaveObjectBase()) return;
  _blockItemsPool.CreateObject(prefab ? std::move(prefab) : BlockItem::MakeTemplate(), kPreparedItems);
}

BlockItem* GamePlayDialog::CreateBlockItem(const CellRecord& data, bool specialGoldSuccess) {
  if (!data.IsBlock()) return nullptr;
  PrepareItemPool(nullptr);  // an item asked for before the start made the pool
  std::shared_ptr<Node> node = _blockItemsPool.Get();
  // A pooled node keeps the state of its last use, so tweens, parent, scale, rotation and the
  // item's flags are all set afresh here before it stands for a new block.
  Tweens::KillTarget(*node);
  if (blockGroup) blockGroup->AddChild(node);
  node->scale = {1.0f, 1.0f};
  node->rotation = 0.0f;
  const int pos = data[BlockKey::Pos];
  const Vec3 at = Blocks::GetLocalPosByPosIndex(pos);
  node->position = {at.x, at.y};
  BlockItem* item = node->GetComponent<BlockItem>();
  item->UpdateUi(data, blockBgLightEff, blockBgTip, blockLightTip);
  item->onResetClearTip = [this] { ResetClearTipTime(); };
  // A finished drag enters the turn here, as a MoveEnd call carrying the move.
  item->onMove = [this](const MoveData& move) { MoveEnd(move, nullptr, false, true); };
  item->effects = Effects();
  item->IsMovedBlockItem = false;
  item->WillBeHangRemove = false;
  item->OriHang = 0;
  item->LastDownOffsetY = 0;
  // The removal fade leaves alpha at 0, and without this a reused item would stay invisible.
  if (auto* group = node->GetComponent<CanvasGroup>()) group->alpha = 1.0f;
  if (EffectController* eff = Effects()) {
    if (item->IsSpecial()) eff->AddSpecialEff(item, item->GetSpecial(), specialGoldSuccess);
    if (Blocks::HaveIce(pos)) eff->AddIceEff(item, false);
  }
  if (pos >= 0 && pos < kBoardCells) _itemList[static_cast<std::size_t>(pos)] = node;
  return item;
}

void GamePlayDialog::RemoveBlockItemOtherEff(BlockItem* item) {
  EffectController* eff = Effects();
  if (!item || !eff) return;
  // A block turned ordinary (an expired gold block) still wears its marker.
  if (item->IsSpecial() || eff->HasSpecialEff(item)) eff->RemoveSpecialEff(item);
  // Attached effects are recognised by the name of the child node, so renaming an effect's prefab
  // would leave it on the item when the pool hands it out again.
  if (item->GetNode().Find("IceEff(Clone)")) eff->RemoveIceEff(item);
  if (item->GetNode().Find("B421(Clone)")) eff->RemoveB421Eff();
}

void GamePlayDialog::RemoveBlockItemByIndex(int index, bool showAnim) {
  if (index < 0 || index >= kBoardCells) return;
  std::shared_ptr<Node> node = _itemList[static_cast<std::size_t>(index)];
  if (!node) return;
  // The slot is free at once, so the turn can reuse it while the fade runs.
  _itemList[static_cast<std::size_t>(index)] = nullptr;
  if (!showAnim) {
    RemoveBlockItemOtherEff(ItemOf(node));
    _blockItemsPool.Put(node);
    return;
  }
  // The callback's copy of the node keeps it alive after the slot let go of it; it reaches the
  // pool only once the fade completes, so it can't be handed out half faded.
  Tweens::Fade(*node, 0.0f, Constant::BlockRemoveTime)->OnComplete([this, node] {
    RemoveBlockItemOtherEff(ItemOf(node));
    _blockItemsPool.Put(node);
  });
}

void GamePlayDialog::RemoveAllBlockItems() {
  ResetClearTipTime();
  EffectController* eff = Effects();
  for (int slot = 0; slot < kBoardCells; ++slot) {
    BlockItem* item = GetBlockItemByPosIndex(slot);
    if (!item) continue;
    // The grey has to come off first, because the next call empties the slot and pools the item.
    if (eff) eff->RemoveBlockItemGrayEff(item);
    RemoveBlockItemByIndex(slot, false);
  }
}

void GamePlayDialog::AddBlockItems() {
  Blocks::UpBlocks();
  // Runs from the top down so each target slot has already been vacated. Going upwards, the item
  // from slot 0 would land in slot kRow, be met again there and be carried on up the board.
  for (int slot = kBoardCells - 1; slot >= 0; --slot) {
    std::shared_ptr<Node> node = _itemList[static_cast<std::size_t>(slot)];
    if (!node) continue;
    const int to = slot + kRow;
    if (to >= kBoardCells) {
      // Never happens on a board whose top row is empty, as a rise needs.
      _itemList[static_cast<std::size_t>(slot)] = nullptr;
      _blockItemsPool.Put(node);
      continue;
    }
    MoveItem(slot, to);
    // The slot has already changed; the tween only slides the picture up to it.
    Tweens::MoveY(*node, Blocks::GetLocalPosByPosIndex(to).y, Constant::UpAnimTime)->SetEase(Ease::OutSine);
    ItemOf(node)->LastDownOffsetY = 0;
  }
  PlaySound("blockUp");

  auto& queue = ReadyQueue::ReadyBlocksData();
  if (queue.empty()) AddReadyBlockItems();
  if (queue.empty()) return;
  const RowList row = queue.front();
  Blocks::AddBlocks(row);
  for (const CellRecord& r : row) {
    BlockItem* item = CreateBlockItem(r, false);
    if (!item) continue;
    Node& node = item->GetNode();
    // CreateBlockItem has put the node at its resting place, so that height is kept as the tween's
    // goal before the node is dropped one block below the board's bottom edge.
    const float restY = node.position.y;
    node.position.y = static_cast<float>(Constant::BlockGroupEdgeBottom - Constant::BlockHeight);
    Tweens::MoveY(node, restY, Constant::UpAnimTime)->SetEase(Ease::OutSine);
    item->LastDownOffsetY = 0;
  }
  // The row that entered leaves the queue before the next is drawn. With only row A waiting, the
  // queue goes from A to empty to the new row B, and B is announced as next.
  queue.erase(queue.begin());
  AddReadyBlockItems();
}

// _spComboNum counts the help rows still owed. A new check is made only when none are left and the
// guide is not running; otherwise the count is used up one row per call.
void GamePlayDialog::AddReadyBlockItems() {
  auto& queue = ReadyQueue::ReadyBlocksData();
  if (!Player::IsInGuide() && _spComboNum <= 0) {
    _spComboNum = Blocks::CheckSpecialProtect();
    // With a target of 8 rows, a board of 6 passes (8 - 2 >= 6) and the count is replaced by a
    // draw: 50 or more gives one help row, less gives none. At 7 rows the count from
    // CheckSpecialProtect stands.
    if (_spComboNum > 0 &&
        Blocks::GetMaxHangNumByScore(Player::GetCurScore()) - kHelpRowMargin >= Blocks::GetHangNum()) {
      _spComboNum = Tools::GetNumFromRange(0, kFairDrawMax) >= kFairDrawHalf ? 1 : 0;
    }
  }
  if (_spComboNum <= 0) {
    queue.push_back(Blocks::GetNextBlocksData());
  } else {
    // A help row jumps ahead of rows already waiting, so the very next rise brings it in; ordinary
    // rows join at the back.
    queue.insert(queue.begin(), Blocks::GetNextBlocksDataCanClear());
    _spComboNum -= 1;
  }
  // Reports the row the next rise will take, which need not be the one just added.
  if (onReadyRow) onReadyRow(queue.front());
}

bool GamePlayDialog::ReadyGroupHaveBlockSpecialType(int blockSpecialType, int count) const {
  return ReadyQueue::ReadyGroupHaveBlockSpecialType(blockSpecialType, count);
}

// A player set through the hook replaces ManagerAudio for these sounds; the two never both play.
void GamePlayDialog::PlaySound(const std::string& name) {
  if (const auto& play = SoundPlayer()) {
    play(name);
  } else {
    ManagerAudio::PlaySound(name);
  }
}

}  // namespace gemglide
