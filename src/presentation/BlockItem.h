// BlockItem: the on-screen view of one block of the board.
//
// The item holds the very cell record the board model holds, so its
// position, length, colour, special kind and ice follow the model the moment
// the model changes the record; the item only decides how to draw it. The
// item's node sits at the lower-left corner of the block's head cell; its
// child "img" shows the block's picture centred on the block. The flags are
// the turn's bookkeeping about this block (see the turn loop).
#pragma once

#include <memory>

#include "board/CellRecord.h"
#include "engine/Component.h"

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
};

}  // namespace gemglide
