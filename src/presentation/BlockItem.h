// BlockItem: the on-screen view of one block of the board.
//
// The item holds the very cell record the board model holds, so its
// position, length, colour, special kind and ice follow the model the moment
// the model changes the record; the item only decides how to draw it. The
// item's node sits at the lower-left corner of the block's head cell; its
// child "img" shows the block's picture centred on the block. The flags are
// the turn's bookkeeping about this block (see the turn loop).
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

  // Binds the item to a record and picks its picture and size.
  void UpdateUi(Record data, Node* bgLightEff, Node* bgTip, Node* lightTip);

  const Record& GetData() const { return _data; }
  int GetLength() const { return _data ? (*_data)[BlockKey::Length] : 0; }
  int GetColor() const { return _data ? (*_data)[BlockKey::Color] : 0; }
  int GetPosIndex() const { return _data ? (*_data)[BlockKey::Pos] : -1; }
  bool IsSpecial() const { return GetSpecial() != 0; }
  int GetSpecial() const { return _data ? (*_data)[BlockKey::Special] : 0; }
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
  Record _data;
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
