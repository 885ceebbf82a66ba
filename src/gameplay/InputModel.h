// InputModel: turns the touch library's finger events into drags of block
// items and presses of dialog buttons. Attached to the play screen; every
// frame it runs the touch library's loop, it forwards touch-down, move and up
// to the block item under the finger, and a tap that began on a dialog
// button presses it.
#pragma once

#include "engine/Component.h"
#include "input/InputEvent.h"

namespace gemglide {

class BlockItem;
class GamePlayDialog;
class TouchFinger;

class InputModel : public ComponentOf<InputModel> {
 public:
  explicit InputModel(GamePlayDialog* screen = nullptr) : _screen(screen) {}
  InputModel(const InputModel& other) : ComponentOf<InputModel>(other), _screen(other._screen) {}
  ~InputModel() override;

  void Start() override;
  void Update(float deltaTime) override;
  void OnDestroy() override;

  void OnTouchDown(TouchFinger& finger);
  void OnTouchMove(TouchFinger& finger);
  void OnTouchUp(TouchFinger& finger);
  void OnTouchTap(TouchFinger& finger);

 private:
  void Unsubscribe();

  GamePlayDialog* _screen = nullptr;
  BlockItem* _currentBlockItem = nullptr;
  int _dragFinger = -1;  // the finger that holds the item
  int _downToken = 0, _moveToken = 0, _upToken = 0, _tapToken = 0;
};

}  // namespace gemglide
