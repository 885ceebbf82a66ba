/*
 * Draws one row of blocks as thin bars, one per record, placed and sized by the block's column and
 * length and tinted by its kind. UpdateReadyGroup is the way in: it calls InitRes, which builds
 * the pool and picks the scene's offset and tints on the first call, then returns the old bars to
 * the pool and lays out new ones. Bars are reused across kinds, so what an earlier block left on a
 * bar has to be reset or overwritten.
 */
#include "presentation/ReadyGroup.h"

#include "data/Constant.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace gemglide {

namespace {

constexpr int kPreparedBars = 4;
constexpr int kBarHeight = 24;
// Distance of the bar's middle from the group's origin. A built bar is 24 high, so -18 puts it
// between -30 and -6, and -12 between -24 and 0.
constexpr int kOffsetY = -18;
constexpr int kOffsetYScene12 = -12;
constexpr const char* kIcon = "icon";

// The bar tints, by block colour (index 0 for rainbow bars, and for every
// ordinary bar in scene version "3").
const Color kWhite = Color::FromBytes(255, 255, 255);
const Color kSceneThreeBar = Color::FromBytes(19, 130, 255);
const std::array<Color, 6> kColors = {kWhite,
                                      Color::FromBytes(2, 91, 255),
                                      Color::FromBytes(126, 255, 0),
                                      Color::FromBytes(255, 52, 239),
                                      Color::FromBytes(255, 71, 16),
                                      Color::FromBytes(255, 236, 19)};
const Color kBronze = Color::FromBytes(198, 43, 166);
const Color kBronzeSceneThree = Color::FromBytes(98, 215, 241);
const Color kGold = Color::FromBytes(181, 37, 25);
const Color kGoldSceneThree = Color::FromBytes(211, 154, 53);
const Color kStone = Color::FromBytes(208, 205, 246);

bool SceneThree() { return Constant::SceneVersion == "3"; }

}  // namespace

// Copies only the prefab and the pictures. The pool and the bars on show stay with the original,
// and the copy makes its own in its first InitRes.
ReadyGroup::ReadyGroup(const ReadyGroup& other)
    : ComponentOf<ReadyGroup>(other),
      readyPrefab(other.readyPrefab),
      normalSpriteFrame(other.normalSpriteFrame),
      specialSpriteFrame(other.specialSpriteFrame),
      specialBronzeSpriteFrame(other.specialBronzeSpriteFrame),
      specialGoldSpriteFrame(other.specialGoldSpriteFrame) {}

std::shared_ptr<Node> ReadyGroup::MakeBarTemplate() {
  std::shared_ptr<Node> bar = Node::Create("ReadyItem");
  // Pinned at the left edge, so that position.x is the block's left side and a longer bar grows to
  // the right.
  bar->pivot = {0.0f, 0.5f};
  bar->size = {static_cast<float>(Constant::BlockWidth), static_cast<float>(kBarHeight)};
  bar->AddComponent<Image>().raycastTarget = false;
  Node& icon = bar->AddChild(kIcon);
  icon.AddComponent<Image>().raycastTarget = false;
  return bar;
}

void ReadyGroup::InitRes() {
  // Later calls change nothing, so a scene version or prefab set after the first update does not
  // reach the offset, the special tints or the pool.
  if (_readyItemsPool) return;
  _readyItemsPool = std::make_unique<ObjectPool>();
  _itemOffsetY = kOffsetY;
  _bronzeColor = kBronze;
  _goldColor = kGold;
  _stoneColor = kStone;
  if (Constant::SceneVersion == "1" || Constant::SceneVersion == "2") _itemOffsetY = kOffsetYScene12;
  if (SceneThree()) {
    _bronzeColor = kBronzeSceneThree;
    _goldColor = kGoldSceneThree;
  }
  _readyItemsPool->CreateObject(readyPrefab ? readyPrefab : MakeBarTemplate(), kPreparedBars);
}

void ReadyGroup::UpdateReadyGroup(const RowList& blocksData) {
  InitRes();
  if (_readyItemColors.empty()) _readyItemColors.assign(kColors.begin(), kColors.end());
  if (SceneThree()) _readyItemColors[0] = kSceneThreeBar;
  // All old bars go back before new ones are taken, so a row needs no clones beyond the largest
  // number of bars shown so far, or the four prepared.
  for (auto& bar : _itemList) _readyItemsPool->Put(bar);
  _itemList.clear();

  for (const CellRecord& r : blocksData) {
    std::shared_ptr<Node> bar = _readyItemsPool->Get();
    GetNode().AddChild(bar);
    Node* icon = bar->Find(kIcon);
    // The bar may have carried a bronze or gold icon in an earlier row.
    if (icon) icon->SetActive(false);
    bar->scale = {1.0f, 1.0f};
    // Pos counts as a column here: a record with Pos 2 and Length 3 starts two block widths from
    // the left edge and covers columns 2 to 4.
    bar->position = {static_cast<float>(Constant::BlockGroupEdgeLeft + r[BlockKey::Pos] * Constant::BlockWidth),
                     static_cast<float>(_itemOffsetY)};
    bar->size.x = static_cast<float>(r[BlockKey::Length] * Constant::BlockWidth);
    auto* image = bar->GetComponent<Image>();
    const auto showIcon = [&](const std::shared_ptr<Sprite>& sprite) {
      if (!icon) return;
      icon->SetActive(true);
      if (auto* iconImage = icon->GetComponent<Image>()) {
        iconImage->sprite = sprite;
        if (sprite) iconImage->SetNativeSize();
      }
    };
    const int color = r[BlockKey::Color];
    switch (r[BlockKey::Special]) {
      case 0:
        image->sprite = normalSpriteFrame;
        // The table has six entries, so colours 1 to 5 get their own tint, while a negative colour
        // or one from 6 up falls back to entry 0 instead of reading outside it.
        image->color = SceneThree() || color < 0 || color >= static_cast<int>(_readyItemColors.size())
                           ? _readyItemColors[0]
                           : _readyItemColors[static_cast<std::size_t>(color)];
        break;
      case static_cast<int>(BlockSpecial::Rainbow):
        image->sprite = specialSpriteFrame;
        image->color = _readyItemColors[0];
        break;
      case static_cast<int>(BlockSpecial::Bronze):
        image->sprite = normalSpriteFrame;
        image->color = _bronzeColor;
        showIcon(specialBronzeSpriteFrame);
        break;
      case static_cast<int>(BlockSpecial::Gold):
        image->sprite = normalSpriteFrame;
        image->color = _goldColor;
        showIcon(specialGoldSpriteFrame);
        break;
      case static_cast<int>(BlockSpecial::Stone):
        image->sprite = normalSpriteFrame;
        image->color = _stoneColor;
        break;
      default:
        break;  // keeps the picture and tint it had
    }
    // Remembered so that the next update can return it to the pool.
    _itemList.push_back(bar);
  }
}

}  // namespace gemglide
