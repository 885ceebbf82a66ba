// BoardFrameView: the empty board — a frame, 8 x 10 cells and the ready strip
// under it — laid out from the board geometry of the tunables once start-up
// has set the cell size.
#pragma once

#include "engine/Component.h"

namespace gemglide {

class BoardFrameView : public ComponentOf<BoardFrameView> {
 public:
  void Update(float deltaTime) override;
  bool IsLaidOut() const { return _laidOut; }

 private:
  void LayOut();
  bool _laidOut = false;
};

}  // namespace gemglide
