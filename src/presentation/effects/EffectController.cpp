// The sequencer's core: creation, the layout's templates, the loading
// protocol and the shared placement helpers, and the split-offer operations
// (the badge, dimmer, highlight and shake, which only record themselves and
// keep their query truthful here). The asset groups and every effect family
// live in the files beside this one; the milestones (start, banners, the
// mascot) under presentation/milestones.
#include "presentation/effects/EffectController.h"

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Sprite.h"
#include "presentation/BlockItem.h"
#include "presentation/audio/ManagerAudio.h"
#include "presentation/effects/SpecialPrefabs.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// How often an effect looks again for a template that is still loading.
constexpr float kTemplatePollTime = 0.1f;
// Stock of clear bursts made with the screen, and of the layout's overlays.
constexpr int kClearBurstStock = 24;
constexpr int kEdgeHighlightStock = 3;
constexpr int kGrayOverlayStock = 20;
constexpr const char* kEffectLayer = "effGroup";
constexpr const char* kBoardLayer = "blockGroup";
// The level flash sits over the top edge of the board.
constexpr float kLevelFlashAboveBoard = 90.0f;

// A static inside a function is created on first use, so it is ready even when another file's
// start-up code sets it. One sink serves all controllers in the process.
EffectController::OperationSink& Sink() {
  static EffectController::OperationSink sink;
  return sink;
}

EffectController::SoundSink& Sounds() {
  static EffectController::SoundSink sink;
  return sink;
}

constexpr int kRainbowStock = 2;
constexpr int kStoneStock = 1;
constexpr int kRainbowClearStock = 2;
constexpr int kMaxLength = 4;

}  // namespace

void EffectController::SetOperationSink(OperationSink sink) { Sink() = std::move(sink); }
void EffectController::SetSoundSink(SoundSink sink) { Sounds() = std::move(sink); }

// A null item is described as "none", which lets the effects note a call before they return for
// lack of an item.
std::string EffectController::Describe(const BlockItem* item) {
  return item ? std::to_string(item->GetPosIndex()) : std::string("none");
}

// An installed sink replaces the real audio altogether and is told only the name, not the volume.
void EffectController::PlaySound(const std::string& sound, float volume) {
  if (Sounds()) {
    Sounds()(sound);
  } else {
    ManagerAudio::PlaySound(sound, volume);
  }
}

void EffectController::Note(const std::string& op, const std::string& args) {
  if (Sink()) Sink()(op, args);
}

// Builds the templates, stocks the pools and creates the hidden overlay objects. Assets have to be
// registered first because the prefabs made below draw on them.
void EffectController::Awake() {
  if (!Assets::IsRegistered("Art/White")) ProceduralArt::RegisterAll();
  EffectPrefabs::EnsureRegistered();
  Node& node = GetNode();
  Node* layer = node.Find(kEffectLayer);
  // Uses the scene's effect layer when there is one and adds its own otherwise, so the later code
  // can rely on _effGroup.
  _effGroup = layer ? layer->shared_from_this() : node.AddChild(kEffectLayer).shared_from_this();
  _sprites = EffectPrefabs::MakeSprites();
  _unitBlockScore = [] { return 1; };

  // The layout's objects, hidden until an effect shows them.
  _clearTipEff2 = EffectPrefabs::MakeClearTipTarget();
  _effGroup->AddChild(_clearTipEff2);
  _clearTipEff2->SetActive(false);
  _clearToLevelEffEnd = EffectPrefabs::MakeClearToLevelEff();
  _effGroup->AddChild(_clearToLevelEffEnd);
  // The board's top edge is its bottom edge plus the height of all its rows; the flash sits 90
  // above that.
  _clearToLevelEffEnd->position = {0.0f, static_cast<float>(Constant::BlockGroupEdgeBottom + Constant::Hang * Constant::BlockHeight) + kLevelFlashAboveBoard};
  _clearToLevelEffEnd->SetActive(false);
  _rowLightTemplate = EffectPrefabs::MakeRowLight();
  _stoneTipTemplate = EffectPrefabs::MakeIceTip(EffectPrefabs::StoneTipText);

  _clearBlockEffPool.CreateObject(EffectPrefabs::MakeClearBlockEff(), kClearBurstStock);
  _clearSpecialEdgeEffPool.CreateObject(EffectPrefabs::MakeEdgeHighlight(), kEdgeHighlightStock);
  auto gray = EffectPrefabs::MakeGrayOverlay();
  // Remembered separately because ShowBlockItemGrayEff replaces the sprite on pooled overlays and
  // needs the original for its fallback.
  if (auto* image = gray->GetComponent<Image>()) _grayTemplateSprite = image->sprite;
  _blockItemGrayEffPool.CreateObject(gray, kGrayOverlayStock);

  // The layout's special-block templates and pictures by length.
  SpecialPrefabs::EnsureRegistered();
  _specialEffPool.CreateObject(SpecialPrefabs::MakeRainbowMarker(), kRainbowStock);
  _specialEffStonePool.CreateObject(SpecialPrefabs::MakeStoneMarker(), kStoneStock);
  _clearSpecialEffPool.CreateObject(SpecialPrefabs::MakeRainbowClear(), kRainbowClearStock);
  for (int length = 1; length <= kMaxLength; ++length) {
    // These arrays start at length 1 in slot 0, whereas stoneByLength is indexed by the length
    // itself: length 1 goes into slot 0 but reads entry 1.
    const auto slot = static_cast<std::size_t>(length - 1);
    _specialEffFrame[slot] = ProceduralArt::MakeSpecialBlock(static_cast<int>(BlockSpecial::Rainbow), length);
    _stoneSprites[slot] = _sprites.stoneByLength[static_cast<std::size_t>(length)];
    _toStoneEff[slot] = SpecialPrefabs::MakeToStoneEff(length);
  }
  _bronzeClear2 = SpecialPrefabs::MakeBronzeClear2();
  _goldClear2 = SpecialPrefabs::MakeGoldClear2();
  _goldXian2 = SpecialPrefabs::MakeGoldXian2();
  _readyBgIceGenSuiEff = SpecialPrefabs::MakeGoldFollower();
  _readyBgIceStartEff = SpecialPrefabs::MakeReadyIceStart();
  _readyBgIceClearEff = SpecialPrefabs::MakeReadyIceClear();
  AwakeMilestones();
}

// Looks up the sibling parts of the screen by name and lines the effect layer up with the board.
// Without a board the layer stays where it is.
void EffectController::Start() {
  Node& node = GetNode();
  topUI = node.Find("topUI");
  blockGroupBg = node.Find("blockGroupBg");
  readyGroup = node.Find("readyGroup");
  StartMilestones();
  const Node* board = node.Find(kBoardLayer);
  if (!board) return;
  // Sharing the board's position and scale keeps effects at the same size as the blocks they
  // cover.
  _effGroup->position = board->position;
  _effGroup->scale = board->scale;
  // The layer is moved only when it comes before the board, where the blocks would be drawn over
  // the effects; a layer already above keeps its place.
  if (_effGroup->SiblingIndex() < board->SiblingIndex()) _effGroup->SetSiblingIndex(board->SiblingIndex());
}

// ---- Loading protocol and shared helpers ----

std::weak_ptr<Node> EffectController::Self() const { return GetNode().weak_from_this(); }

// Both tests are needed: a destroyed node can still be held by someone's shared pointer, so the
// weak pointer alone would not show it.
bool EffectController::Gone(const std::weak_ptr<Node>& self) {
  const auto node = self.lock();
  return !node || node->IsDestroyed();
}

// The controller's node goes along with each delay. Most callbacks given to this method capture a
// bare `this`, so that argument must not be dropped.
void EffectController::After(float seconds, std::function<void()> fn) { Delay::Run(std::move(fn), seconds, &GetNode()); }

// Runs the action at once when the template is there, otherwise asks again every 0.1 seconds for
// as long as it takes. The pool is kept by reference across the waits, so it has to be a member
// and not a local.
void EffectController::WhenTemplateReady(ObjectPool& pool, std::function<void()> then) {
  if (pool.HaveObjectBase()) {
    then();
    return;
  }
  // The lambda is mutable because the action is moved out of it into the next attempt; a const
  // copy could not be moved from.
  After(kTemplatePollTime, [this, &pool, then = std::move(then)]() mutable { WhenTemplateReady(pool, std::move(then)); });
}

void EffectController::PutBackAfter(ObjectPool& pool, std::shared_ptr<Node> obj, float seconds) {
  After(seconds, [&pool, obj = std::move(obj)] { Recycle(pool, obj); });
}

void EffectController::Recycle(ObjectPool& pool, const std::shared_ptr<Node>& obj) {
  // An effect placed under a foreign node can be destroyed along with it before its time is up;
  // such an object is dropped instead of going back into the pool.
  if (obj && !obj->IsDestroyed()) pool.Put(obj);
}

Vec2 EffectController::ItemPointOnLayer(const BlockItem& item, Vec2 local) const {
  // Goes through canvas coordinates, the space the item and the layer have in common, so the two
  // may have different parents and scales.
  return _effGroup->CanvasToLocal(item.GetNode().WorldMatrix().Apply(local));
}

Vec2 EffectController::BoardPointOnLayer(Vec2 board) const {
  const Node* layer = GetNode().Find(kBoardLayer);
  // Without a board layer the point is returned unchanged.
  if (!layer) return board;
  return _effGroup->CanvasToLocal(layer->WorldMatrix().Apply(board));
}

Vec2 EffectController::ItemImageOffset(const BlockItem& item) const {
  if (const Node* img = item.ImageNode()) return img->position;
  // With no image node the middle of the block is used: 1.5 block widths across for a length of 3,
  // at half the height.
  return {item.GetLength() * Constant::BlockWidth / 2.0f, Constant::BlockHeight / 2.0f};
}

void EffectController::PlaceOnLayer(Node& obj, Vec2 position, float scale) {
  // Position, scale and rotation are all set anew, since a pooled object still carries the values
  // of its last use.
  _effGroup->AddChild(obj.shared_from_this());
  obj.position = position;
  obj.scale = {scale, scale};
  obj.rotation = 0.0f;
}

void EffectController::AttachToItemImage(BlockItem& item, Node& overlay) {
  Node& node = item.GetNode();
  // As a child of the block the overlay follows its movement, and the offset places it over the
  // block's picture.
  node.AddChild(overlay.shared_from_this());
  overlay.position = ItemImageOffset(item);
  overlay.size = node.size;
  overlay.scale = {1.0f, 1.0f};
  overlay.rotation = 0.0f;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("EffectController sinks", [] {
  // An empty sink sends PlaySound back to ManagerAudio and makes Note do nothing.
  EffectController::SetOperationSink(nullptr);
  EffectController::SetSoundSink(nullptr);
});

}  // namespace gemglide
