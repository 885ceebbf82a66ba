// ReadyGroup: the strip under the board that previews the next row to rise,
// as flat coloured bars at the blocks' columns and lengths, with a mark on
// bronze and gold blocks.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "board/CellRecord.h"
#include "engine/Component.h"
#include "engine/Math2D.h"
#include "presentation/ObjectPool.h"

namespace gemglide {

class Node;
class Sprite;

class ReadyGroup : public ComponentOf<ReadyGroup> {
 public:
  ReadyGroup() = default;
  ReadyGroup(const ReadyGroup& other);
  ReadyGroup& operator=(const ReadyGroup&) = delete;

  // The bar template (an image with a child "icon") and the pictures.
  std::shared_ptr<Node> readyPrefab;
  std::shared_ptr<Sprite> normalSpriteFrame;
  std::shared_ptr<Sprite> specialSpriteFrame;
  std::shared_ptr<Sprite> specialBronzeSpriteFrame;
  std::shared_ptr<Sprite> specialGoldSpriteFrame;

  // Once per strip: the pool of bars and the per-look settings.
  void InitRes();
  // Redraws the strip for one row of records.
  void UpdateReadyGroup(const RowList& blocksData);

  const std::vector<std::shared_ptr<Node>>& Bars() const { return _itemList; }
  // A bar template built in code: a plain image bar with an "icon" child.
  static std::shared_ptr<Node> MakeBarTemplate();

 private:
  std::vector<std::shared_ptr<Node>> _itemList;
  std::unique_ptr<ObjectPool> _readyItemsPool;
  std::vector<Color> _readyItemColors;
  Color _bronzeColor;
  Color _goldColor;
  Color _stoneColor;
  int _itemOffsetY = 0;
};

}  // namespace gemglide
