#include "presentation/BlockItem.h"

#include "presentation/TouchTarget.h"

#include "board/Blocks.h"
#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Sprite.h"
#include "input/PlatformTouches.h"

namespace gemglide {

namespace {

constexpr const char* kImageChild = "img";
constexpr int kColors = static_cast<int>(BlockColor::Yellow);
constexpr int kMaxLength = 4;

}  // namespace

std::shared_ptr<Node> BlockItem::MakeTemplate() {
  std::shared_ptr<Node> item = Node::Create(kTemplateKey);
  item->pivot = {0.0f, 0.0f};
  item->AddComponent<BlockItem>();
  item->AddComponent<CanvasGroup>();  // fades the block with everything on it
  item->AddComponent<TouchTarget>();
  Node& img = item->AddChild(kImageChild);
  img.AddComponent<Image>();
  return item;
}

void BlockItem::Awake() { PlatformTouches::SetMultiTouchEnabled(false); }

void BlockItem::RegisterTemplate() { Assets::Register<Node>(kTemplateKey, [] { return MakeTemplate(); }); }

Node* BlockItem::ImageNode() const { return GetNode().Find(kImageChild); }

bool BlockItem::HaveIce() const { return Blocks::HaveIce(GetPosIndex()); }

bool BlockItem::IsIce() const { return Blocks::IsIce(GetPosIndex()); }

const CellRecord& BlockItem::GetData() const {
  const int pos = _data[BlockKey::Pos];
  if (_bound && _blockId != 0 && Blocks::GetBlockId(pos) == _blockId) _data = *Blocks::GetBlockDataByIndex(pos);
  return _data;
}

void BlockItem::MovedTo(int posIndex) { _data[BlockKey::Pos] = posIndex; }

void BlockItem::UpdateUi(const CellRecord& data, Node* bgLightEff, Node* bgTip, Node* lightTip) {
  _data = data;
  _blockId = Blocks::GetBlockId(data[BlockKey::Pos]);
  _bound = true;
  ++_binding;
  // A touch on the block reports the item.
  if (auto* target = GetNode().GetComponent<TouchTarget>()) target->GetTouchable().objectID = this;
  _blockBgLightEff = bgLightEff;
  _blockBgTip = bgTip;
  _blockLightTip = lightTip;
  const int color = GetColor();
  const int length = GetLength();
  const float width = static_cast<float>(length * Constant::BlockWidth);
  const float height = static_cast<float>(Constant::BlockHeight);
  Node& node = GetNode();
  node.size = {width, height};
  if (Node* img = ImageNode()) {
    img->position = {width / 2, height / 2};
    img->size = {width, height};
    if (auto* image = img->GetComponent<Image>()) {
      image->sprite = _tmpSprite;
      // A new item has no picture until the loader's answer a frame later;
      // it shows nothing rather than a plain white box meanwhile.
      image->drawWithoutSprite = false;
    }
  }
  // A colour or length without a picture keeps the previous one. The
  // picture arrives from the asset loader, in a later frame.
  if (color >= 1 && color <= kColors && length >= 1 && length <= kMaxLength) {
    const int binding = _binding;
    std::weak_ptr<Node> weakNode = GetNode().shared_from_this();
    Assets::LoadAsync<Sprite>(ProceduralArt::BlockKey(color, length),
                              [weakNode, binding](std::shared_ptr<Sprite> sprite, const std::string&) {
                                const std::shared_ptr<Node> node = weakNode.lock();
                                BlockItem* item = node ? node->GetComponent<BlockItem>() : nullptr;
                                // The item may be gone, or bound to another block meanwhile.
                                if (!sprite || !item || item->_binding != binding) return;
                                item->_tmpSprite = sprite;
                                if (Node* img = item->ImageNode()) {
                                  if (auto* image = img->GetComponent<Image>()) image->sprite = sprite;
                                }
                              });
  }
}

}  // namespace gemglide
