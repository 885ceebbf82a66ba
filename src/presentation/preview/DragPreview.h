// DragPreview: while a block is dragged, a soft outline of the cells where it
// will come to rest once everything has fallen, and a glow over each row that
// would then clear.
//
// The dragged block tells it the column it would land in whenever that
// changes (every half column of the drag); the preview is worked out on a
// copy of the board (SlidePreview) only then, so holding still costs nothing.
// Nothing shows while the block sits on its starting column, during the
// guided first game, or with the player's switch off (PreviewSetting). The
// parts are plain scene nodes laid over the blocks, drawn like everything
// else; they never take touches.
#pragma once

#include <optional>
#include <vector>

#include "board/Board.h"
#include "engine/Component.h"
#include "presentation/preview/SlidePreview.h"

namespace gemglide {

class Node;

class DragPreview : public ComponentOf<DragPreview> {
 public:
  static constexpr const char* kNodeName = "dragPreview";
  // A hidden preview node under parent, in the board layer's units.
  static DragPreview& AddTo(Node& parent);

  // Shown now: the setting is on and the guided game is over.
  static bool Wanted();

  // The block whose head is at headPos, dragged by `columns` whole columns.
  void Show(int headPos, int columns);
  void Hide();
  // What is on screen; none while nothing shows.
  const std::optional<SlidePreview>& Shown() const { return _shown; }
  Node* Landing() const { return _landing; }
  // One glow per row that would clear, in the order of Shown()->clearRows.
  std::vector<Node*> RowGlows() const;

 private:
  void Place(const SlidePreview& preview);

  Node* _landing = nullptr;
  std::vector<Node*> _rows;  // made as needed, reused
  std::optional<MoveData> _move;  // the move Shown() was worked out for
  std::optional<SlidePreview> _shown;
};

}  // namespace gemglide
