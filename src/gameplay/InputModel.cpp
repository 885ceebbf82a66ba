/*
 * Turns finger events into the drag of one block at a time. Start subscribes the handlers and
 * Update runs the touch loop. Touch-down picks a block and remembers its finger, and move and up
 * events from that finger are passed on to the block. Taps take a separate path and press dialog
 * buttons.
 */
#include "gameplay/InputModel.h"

#include <any>

#include "engine/Node.h"
#include "gameplay/GamePlayDialog.h"
#include "presentation/dialogs/DialogButton.h"
#include "input/TouchFinger.h"
#include "input/TouchManager.h"
#include "input/Touchable.h"
#include "presentation/BlockItem.h"
#include "presentation/TouchTarget.h"
#include "profile/Player.h"

namespace gemglide {

namespace {

// The block item a finger's touch target reports, or null.
BlockItem* ItemUnder(const TouchFinger& finger) {
  if (!finger.touchable) return nullptr;
  // The pointer form of any_cast gives null when the target holds another type, where the
  // reference form would throw.
  if (BlockItem* const* item = std::any_cast<BlockItem*>(&finger.touchable->objectID)) return *item;
  return nullptr;
}

}  // namespace

InputModel::~InputModel() { Unsubscribe(); }

void InputModel::Start() {
  // The handlers capture this, so they have to be unsubscribed before the object goes away.
  _downToken = TouchManager::OnTouchDown().Subscribe([this](TouchFinger& f) { OnTouchDown(f); });
  _moveToken = TouchManager::OnTouchMove().Subscribe([this](TouchFinger& f) { OnTouchMove(f); });
  _upToken = TouchManager::OnTouchUp().Subscribe([this](TouchFinger& f) { OnTouchUp(f); });
  _tapToken = TouchManager::OnTouchTap().Subscribe([this](TouchFinger& f) { OnTouchTap(f); });
}

void InputModel::Update(float /*deltaTime*/) { TouchManager::InputManagerLoop(); }

void InputModel::OnDestroy() { Unsubscribe(); }

void InputModel::Unsubscribe() {
  if (_downToken) TouchManager::OnTouchDown().Unsubscribe(_downToken);
  if (_moveToken) TouchManager::OnTouchMove().Unsubscribe(_moveToken);
  if (_upToken) TouchManager::OnTouchUp().Unsubscribe(_upToken);
  if (_tapToken) TouchManager::OnTouchTap().Unsubscribe(_tapToken);
  // Zero means not subscribed. OnDestroy and the destructor both come here, and the second call
  // finds nothing left to do.
  _downToken = _moveToken = _upToken = _tapToken = 0;
}

void InputModel::OnTouchDown(TouchFinger& finger) {
  if (!_screen || !Player::UserCanMove() || Player::IsBlockMoving() || !finger.touchable) return;
  const BlockItem* touched = ItemUnder(finger);
  if (!touched) return;
  // Only a block that is on the board now can be dragged.
  _currentBlockItem = _screen->GetBlockItemByPosIndex(touched->GetPosIndex());
  if (!_currentBlockItem) return;
  _dragFinger = finger.index;
  _currentBlockItem->OnPointerDown();
  _currentBlockItem->OnBeginDrag(finger.touchPosition());
}

void InputModel::OnTouchMove(TouchFinger& finger) {
  // Other fingers are ignored, so a second touch cannot pull the block away from the one that
  // holds it.
  if (!finger.touchable || !_currentBlockItem || finger.index != _dragFinger) return;
  _currentBlockItem->OnDrag(finger.startDragDelta());
}

void InputModel::OnTouchUp(TouchFinger& finger) {
  if (!finger.touchable || !_currentBlockItem || finger.index != _dragFinger) return;
  _currentBlockItem->OnEndDrag();
  _currentBlockItem->OnPointerUp();
}

void InputModel::OnTouchTap(TouchFinger& finger) {
  // The touched object may be something other than a TouchTarget or may carry no button; either
  // case ends in null and the tap does nothing.
  auto* target = finger.touchable ? dynamic_cast<TouchTarget*>(finger.touchable->Space()) : nullptr;
  if (auto* button = target ? target->GetNode().GetComponent<DialogButton>() : nullptr) button->Press();
}

}  // namespace gemglide
