// BlockItem: the on-screen view of one block of the board.
//
// The item is bound to one block of the current board (its identity there,
// Board::GetBlockId) and reads that block's record from the board for as
// long as the block is on it, so its length, colour, special kind and ice
// follow the model the moment the model changes them; the play screen tells
// it the block's new head cell when it moves the item with the block. Once
// the block has left the board (cleared, or replaced by its pieces) the item
// keeps the values the block last had, for the effects and the score of its
// removal. The item only decides how to draw. Its node sits at the
// lower-left corner of the block's head cell; its child "img" shows the
// block's picture centred on the block. The flags are the turn's bookkeeping
// about this block (see the turn loop).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "board/Blocks.h"
#include "board/CellRecord.h"
#include "engine/Component.h"
#include "engine/Math2D.h"
#include "input/Vector.h"

namespace gemglide {

class EffectController;
class Node;
class Sprite;

class BlockItem : public ComponentOf<BlockItem> {
 public:
  // The asset key of the item template.
  static constexpr const char* kTemplateKey = "BlockItem";
  // Builds the template: a node with the component and its "img" child.
  static std::shared_ptr<Node> MakeTemplate();
  // Registers the template with the asset loader.
  static void RegisterTemplate();

  // One finger drives the board: block items switch multi-touch off.
  void Awake() override;

  // Binds the item to the board's block at the record's head cell and picks
  // its picture and size.
  void UpdateUi(const CellRecord& data, Node* bgLightEff, Node* bgTip, Node* lightTip);
  // The block moved with the item: its head is now at posIndex.
  void MovedTo(int posIndex);

  // The block's record: the board's while the block is on it.
  const CellRecord& GetData() const;
  BlockId GetBlockId() const { return _blockId; }
  bool IsBound() const { return _bound; }
  int GetLength() const { return GetData()[BlockKey::Length]; }
  int GetColor() const { return GetData()[BlockKey::Color]; }
  int GetPosIndex() const { return _bound ? GetData()[BlockKey::Pos] : -1; }
  bool IsSpecial() const { return GetSpecial() != 0; }
  int GetSpecial() const { return GetData()[BlockKey::Special]; }
  // Asked of the model at the item's cell.
  bool HaveIce() const;
  bool IsIce() const;
  const std::shared_ptr<Sprite>& GetSprite() const { return _tmpSprite; }
  Node* ImageNode() const;

  // The turn's flags.
  bool IsMovedBlockItem = false;
  bool WillBeHangRemove = false;
  int OriHang = 0;
  int LastDownOffsetY = 0;

  // ---- Dragging ----
  // What the play screen wants to hear from a drag: the hint must go, and a
  // release on another column is a move for the turn loop.
  std::function<void()> onResetClearTip;
  std::function<void(const MoveData&)> onMove;
  // The play screen's effect sequencer: a stone shakes, the guide's step
  // effect goes.
  EffectController* effects = nullptr;

  void OnPointerDown();
  // pos: the finger in the item's local units at touch-down.
  void OnBeginDrag(Vector2 pos);
  // delta: the finger's offset since touch-down, scaled by the item's scale.
  void OnDrag(Vector2 delta);
  void OnEndDrag();
  void OnPointerUp();
  void ShowBlockBgLightEff();
  void HideBlockBgLightEff();
  bool IsStone() const { return GetSpecial() == static_cast<int>(BlockSpecial::Stone); }
  // Whole columns between the start of the drag and where the block is now.
  int DeltaX() const { return _deltaX; }
  bool IsDragging() const { return _tmpEdgePos.has_value(); }

  // The drag highlights shared by all items.
  Node* BlockBgLightEff() const { return _blockBgLightEff; }
  Node* BlockBgTip() const { return _blockBgTip; }
  Node* BlockLightTip() const { return _blockLightTip; }

 private:
  mutable CellRecord _data;  // the block's values when last read from the board
  BlockId _blockId = 0;
  bool _bound = false;
  int _binding = 0;  // counts the bindings, so a late picture finds its block
  std::shared_ptr<Sprite> _tmpSprite;
  Node* _blockBgLightEff = nullptr;
  Node* _blockBgTip = nullptr;
  Node* _blockLightTip = nullptr;

  Vec2 _startPos;
  Vec2 _originalPos;
  Vec2 _dstPos;
  std::optional<std::array<float, 2>> _tmpEdgePos;  // smallest and largest x while dragging
  int _deltaX = 0;
};

}  // namespace gemglide
