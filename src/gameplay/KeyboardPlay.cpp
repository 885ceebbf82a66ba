/*
 * Keys become focus moves, slides of a block and presses of a button. AnswerKey gathers the
 * reachable targets afresh for a key and works with indices into that list, while LateUpdate mends
 * the focus each frame after the board or a dialog has changed. Both run CheckSlide before they
 * rely on _slide, which lasts from SlideBy until Drop, Cancel or CheckSlide ends it. A focused
 * block is remembered by its id and looked up again on the board, a button by a weak pointer, so
 * the focus keeps neither alive.
 */
#include "gameplay/KeyboardPlay.h"

#include <algorithm>
#include <iterator>

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "gameplay/GamePlayDialog.h"
#include "input/TouchManager.h"
#include "presentation/BlockItem.h"
#include "presentation/dialogs/DialogButton.h"
#include "presentation/dialogs/FocusRing.h"
#include "presentation/dialogs/ManagerDialog.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// A button that gave way to another at its place (a switch showing its other
// state) hands the focus on to it: their centres are this close.
constexpr float kSamePlace = 8.0f;

BlockItem* BlockOf(Node* node) { return node ? node->GetComponent<BlockItem>() : nullptr; }

}  // namespace

// OnDestroy empties what it releases, so running it here after an earlier call does nothing more.
KeyboardPlay::~KeyboardPlay() { OnDestroy(); }

void KeyboardPlay::Start() {
  // The mouse or a finger takes over: the frame goes until the next key.
  _downToken = TouchManager::OnTouchDown().Subscribe([this](TouchFinger&) {
    if (_slide) return;
    _shown = false;
    if (_ring) _ring->Follow(nullptr);
  });
  _ring = &FocusRing::AddTo(Scene::Persistent());
  // Sharing the node keeps it in memory, so OnDestroy can still ask whether it was destroyed
  // already.
  _ringNode = _ring->GetNode().shared_from_this();
}

void KeyboardPlay::OnDestroy() {
  if (_downToken) TouchManager::OnTouchDown().Unsubscribe(_downToken);
  _downToken = 0;
  if (_ringNode && !_ringNode->IsDestroyed()) _ringNode->Destroy();
  _ringNode.reset();
  _ring = nullptr;
}

// Scans the board because a block's position can change while its id stays; a cleared block gives
// null, and id 0 stands for no block.
BlockItem* KeyboardPlay::ItemOf(BlockId id) const {
  if (!_screen || id == 0) return nullptr;
  for (int pos = 0; pos < kBoardCells; ++pos) {
    BlockItem* item = _screen->GetBlockItemByPosIndex(pos);
    if (item && item->GetBlockId() == id) return item;
  }
  return nullptr;
}

BlockItem* KeyboardPlay::GuidedBlock() const {
  if (!_screen || !Player::IsInGuide()) return nullptr;
  const auto step = Player::GetGuideStepData(Player::GetGuideStep());
  return step ? _screen->GetBlockItemByPosIndex((*step)[0]) : nullptr;
}

// A block id takes precedence and never falls back on _focus: a cleared block gives null at once,
// even if its node still exists.
Node* KeyboardPlay::Focused() const {
  if (_focusBlock != 0) {
    BlockItem* item = ItemOf(_focusBlock);
    return item ? &item->GetNode() : nullptr;
  }
  const std::shared_ptr<Node> node = _focus.lock();
  return node && !node->IsDestroyed() ? node.get() : nullptr;
}

BlockItem* KeyboardPlay::FocusedBlock() const { return _focusBlock ? ItemOf(_focusBlock) : nullptr; }

bool KeyboardPlay::FrameShown() const { return _shown && _ring && _ring->Showing(); }

std::vector<FocusTarget> KeyboardPlay::Targets() const {
  std::vector<FocusTarget> targets = KeyboardFocus::ReachableButtons();
  if (_screen) {
    for (const auto& node : _screen->GetBlockItems()) {
      if (node && KeyboardFocus::Reachable(*node)) targets.push_back(KeyboardFocus::TargetOf(*node));
    }
  }
  KeyboardFocus::SortReadingOrder(targets);
  return targets;
}

// Null drops the focus but keeps _lastBlock, _lastCentre and _hadFocus, which Refocus needs to
// find a successor.
void KeyboardPlay::Focus(Node* node) {
  BlockItem* item = BlockOf(node);
  _focusBlock = item ? item->GetBlockId() : 0;
  if (_focusBlock) _lastBlock = _focusBlock;
  _focus = node ? node->weak_from_this() : std::weak_ptr<Node>{};
  if (node) {
    _lastCentre = KeyboardFocus::TargetOf(*node).Centre();
    _hadFocus = true;
  }
  if (_ring) _ring->Follow(_shown ? node : nullptr);
}

// Prefers the guided block if it is in the list, then the first block in reading order, then the
// first target; null only for an empty list.
Node* KeyboardPlay::FirstChoice(const std::vector<FocusTarget>& targets) const {
  if (targets.empty()) return nullptr;
  if (BlockItem* guided = GuidedBlock(); guided && KeyboardFocus::IndexOf(targets, &guided->GetNode()) >= 0) {
    return &guided->GetNode();
  }
  for (const FocusTarget& t : targets) {
    if (BlockOf(t.node)) return t.node;
  }
  return targets.front().node;
}

void KeyboardPlay::Refocus(const std::vector<FocusTarget>& targets) {
  // Read before Focus overwrites the id at the end: it tells a lost block from a lost button.
  const bool lostBlock = _focusBlock != 0;
  int pick = -1;
  if (_hadFocus) {
    const int near = KeyboardFocus::Nearest(targets, _lastCentre);
    // The limit is strict: a target 5 units from the last centre takes over the place, one exactly
    // 8 units away does not.
    if (near >= 0 && (targets[static_cast<std::size_t>(near)].Centre() - _lastCentre).Length() < kSamePlace) pick = near;
  }
  if (pick < 0 && lostBlock && _hadFocus) {
    // A cleared block: the nearest block that is left.
    std::vector<FocusTarget> blocks;
    std::copy_if(targets.begin(), targets.end(), std::back_inserter(blocks),
                 [](const FocusTarget& t) { return BlockOf(t.node) != nullptr; });
    const int near = KeyboardFocus::Nearest(blocks, _lastCentre);
    if (near >= 0) pick = KeyboardFocus::IndexOf(targets, blocks[static_cast<std::size_t>(near)].node);
  }
  if (pick < 0 && _lastBlock) {
    // The last block may be on the board yet out of reach; the index is then negative and the
    // first choice below decides.
    if (BlockItem* last = ItemOf(_lastBlock)) pick = KeyboardFocus::IndexOf(targets, &last->GetNode());
  }
  if (pick < 0) pick = KeyboardFocus::IndexOf(targets, FirstChoice(targets));
  Focus(pick >= 0 ? targets[static_cast<std::size_t>(pick)].node : nullptr);
}

bool KeyboardPlay::WaitingForTurn() const {
  if (_focusBlock == 0 || Player::UserCanMove() || ManagerDialog::AnyDialogOpen()) return false;
  Node* focused = Focused();
  return !focused || !KeyboardFocus::Reachable(*focused);
}

bool KeyboardPlay::AnswerKey(const KeyEvent& key) {
  if (!_screen) return false;
  CheckSlide();
  if (key.key == Key::Back || key.key == Key::Pause) return false;
  if (key.key == Key::Escape) {
    if (!_slide) return false;
    Cancel();
    return true;
  }
  // The block went in the turn under way: the focus comes back to the board
  // when it has settled.
  if (WaitingForTurn()) return true;
  const bool movesFocus = key.key == Key::Tab || key.key == Key::Up || key.key == Key::Down;
  // The slide must end before the focus moves: SlideBy drags the focused block, so it would
  // otherwise apply the old block's columns and limits to the new one.
  if (_slide && movesFocus) Cancel();
  std::vector<FocusTarget> targets = Targets();
  const int index = KeyboardFocus::IndexOf(targets, Focused());
  if (!_shown || index < 0) {
    // The first key shows where the focus is and does nothing else.
    _shown = true;
    if (index < 0) {
      Refocus(targets);
    } else {
      // Setting the same focus again looks idle, but it makes the ring follow now that _shown is
      // true.
      Focus(Focused());
    }
    return true;
  }
  const auto moveTo = [&](int to) {
    if (to >= 0) Focus(targets[static_cast<std::size_t>(to)].node);
  };
  switch (key.key) {
    case Key::Left:
    case Key::Right:
      // On a block these keys only slide, even at the end of its range; leaving it takes Up, Down
      // or Tab.
      if (FocusedBlock()) {
        SlideBy(key.key == Key::Right ? 1 : -1);
      } else {
        moveTo(KeyboardFocus::Toward(targets, index, key.key == Key::Right ? FocusDirection::Right : FocusDirection::Left));
      }
      break;
    case Key::Up:
    case Key::Down:
      moveTo(KeyboardFocus::Toward(targets, index, key.key == Key::Up ? FocusDirection::Up : FocusDirection::Down));
      break;
    case Key::Tab:
      moveTo(KeyboardFocus::Next(targets, index, !key.shift));
      break;
    case Key::Enter:
    case Key::Space:
      if (_slide) {
        Drop();
      } else if (Node* focused = Focused()) {
        if (auto* button = focused->GetComponent<DialogButton>()) button->Press();
      }
      break;
    default:
      break;
  }
  return true;
}

// The first step opens a drag on the item and records its limits; later steps only change the
// column count. _slide stays empty if the item refuses the drag, so the next key tries again.
void KeyboardPlay::SlideBy(int step) {
  BlockItem* item = FocusedBlock();
  if (!item) return;
  if (!_slide) {
    // Not while the mouse drags a block or a turn resolves.
    if (Player::IsBlockMoving() || !Player::UserCanMove()) return;
    item->OnPointerDown();
    item->OnBeginDrag({0.0f, 0.0f});
    if (!item->IsDragging()) {
      // A stone shook, as it does under a finger.
      item->OnEndDrag();
      item->OnPointerUp();
      return;
    }
    const int pos = item->GetPosIndex();
    const auto edges = Blocks::GetEdgeIndex(item->GetData());
    const int lie = Blocks::GetLieByPos(pos);
    // The limits are counted from the start column: edges 1 and 5 with lie 3 give minColumns -2
    // and maxColumns 2.
    _slide = Slide{item->GetNode().weak_from_this(), pos, 0, edges[0] - lie, edges[1] - lie};
  }
  const int columns = std::clamp(_slide->columns + step, _slide->minColumns, _slide->maxColumns);
  if (columns == _slide->columns) return;
  _slide->columns = columns;
  // The offset is the total from the start, not the last step: two steps right pass 2 *
  // BlockWidth. With maxColumns 2, a third step is clamped back to 2 and returns above.
  item->OnDrag({static_cast<float>(columns * Constant::BlockWidth), 0.0f});
}

void KeyboardPlay::Drop() {
  const std::shared_ptr<Node> node = _slide ? _slide->item.lock() : nullptr;
  // Emptied before the release calls, so whatever they set off finds no slide under way; the
  // locked pointer keeps the node alive meanwhile.
  _slide.reset();
  if (BlockItem* item = BlockOf(node.get())) {
    item->OnEndDrag();  // a move when the column changed, as a release is
    item->OnPointerUp();
  }
}

void KeyboardPlay::Cancel() {
  const std::shared_ptr<Node> node = _slide ? _slide->item.lock() : nullptr;
  _slide.reset();
  if (BlockItem* item = BlockOf(node.get())) {
    item->OnDrag({0.0f, 0.0f});  // back on its column: the release moves nothing
    item->OnEndDrag();
    item->OnPointerUp();
  }
}

// A slide holds only while its item exists, is still listed at startPos and is still dragging; if
// one of these fails, the slide is dropped without a release, so no move is made.
void KeyboardPlay::CheckSlide() {
  if (!_slide) return;
  const std::shared_ptr<Node> node = _slide->item.lock();
  BlockItem* item = BlockOf(node.get());
  if (item && _screen && _screen->GetBlockItemByPosIndex(_slide->startPos) == item && item->IsDragging()) return;
  // The block went from under the slide (the game restarted): nothing is
  // dragged any more.
  if (item) item->HideBlockBgLightEff();
  // No OnEndDrag is sent here, so the flag is lowered by hand; left up, it would make SlideBy
  // refuse every new slide.
  Player::SetBlockMoving(false);
  _slide.reset();
}

// Moves the focus once per guided step, so the player can move away afterwards. The step is
// recorded only when its block is reachable, so until then a later frame tries again.
void KeyboardPlay::FollowGuide() {
  if (!Player::IsInGuide() || !Player::UserCanMove() || _slide) return;
  const int step = Player::GetGuideStep();
  if (step == _guideStep) return;
  BlockItem* guided = GuidedBlock();
  if (!guided || !KeyboardFocus::Reachable(guided->GetNode())) return;
  _guideStep = step;
  Focus(&guided->GetNode());
}

void KeyboardPlay::LateUpdate(float /*deltaTime*/) {
  CheckSlide();
  if (!_shown) return;
  FollowGuide();
  if (WaitingForTurn()) {
    // Cleared or still falling: no frame until the board is still, and then
    // the nearest block, never the buttons around the board.
    if (_ring) _ring->Follow(nullptr);
    return;
  }
  Node* focused = Focused();
  if (!focused || !KeyboardFocus::Reachable(*focused)) {
    Refocus(Targets());
    return;
  }
  // Refreshed each frame because the target can move; once it has gone, Refocus measures from this
  // point.
  _lastCentre = KeyboardFocus::TargetOf(*focused).Centre();
  if (_ring && _ring->Target() != focused) _ring->Follow(focused);
}

}  // namespace gemglide
