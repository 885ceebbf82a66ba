// The sequencer's core: creation, the loading protocol, the asset groups,
// the shared placement helpers, and the operations whose visuals belong to
// the special-block and milestone effects (they record themselves and keep
// the contracts the turn relies on: the start animation's callback and
// truthful queries). The clear, score, warning and hint families live in the
// files beside this one.
#include "presentation/effects/EffectController.h"

#include <nlohmann/json.hpp>

#include "data/Constant.h"
#include "engine/Assets.h"
#include "engine/Delay.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ProceduralArt.h"
#include "engine/Sprite.h"
#include "presentation/BlockItem.h"
#include "presentation/audio/ManagerAudio.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

// The board build-up animation's length (until it has its own visuals).
constexpr float kStartAnimTime = 1.0f;
// How often an effect looks again for a template that is still loading.
constexpr float kTemplatePollTime = 0.1f;
// Stock of clear bursts made with the screen, and of the layout's overlays.
constexpr int kClearBurstStock = 24;
constexpr int kEdgeHighlightStock = 3;
constexpr int kGrayOverlayStock = 20;
constexpr int kGlyphCount = 10;
constexpr const char* kEffectLayer = "effGroup";
constexpr const char* kBoardLayer = "blockGroup";
// The level flash sits over the top edge of the board.
constexpr float kLevelFlashAboveBoard = 90.0f;

EffectController::OperationSink& Sink() {
  static EffectController::OperationSink sink;
  return sink;
}

EffectController::SoundSink& Sounds() {
  static EffectController::SoundSink sink;
  return sink;
}

bool Rich() { return Constant::SceneVersion == "3"; }
bool SceneTwoGroups() { return Constant::SceneVersion == "1" || Constant::SceneVersion == "2"; }

// Completes a loader's callback with true, as every loader does.
void Complete(const TaskCallback& done) {
  if (done) done(TaskResult::Success());
}

// Calls done once `count` completions have been counted.
std::function<void()> Countdown(int count, std::function<void()> done) {
  auto left = std::make_shared<int>(count);
  return [left, done = std::move(done)] {
    if (--*left == 0 && done) done();
  };
}

}  // namespace

void EffectController::SetOperationSink(OperationSink sink) { Sink() = std::move(sink); }
void EffectController::SetSoundSink(SoundSink sink) { Sounds() = std::move(sink); }

std::string EffectController::Describe(const BlockItem* item) {
  return item ? std::to_string(item->GetPosIndex()) : std::string("none");
}

void EffectController::PlaySound(const std::string& sound) {
  if (Sounds()) {
    Sounds()(sound);
  } else {
    ManagerAudio::PlaySound(sound);
  }
}

void EffectController::Note(const std::string& op, const std::string& args) {
  if (Sink()) Sink()(op, args);
}

void EffectController::Awake() {
  if (!Assets::IsRegistered("Art/White")) ProceduralArt::RegisterAll();
  EffectPrefabs::EnsureRegistered();
  Node& node = GetNode();
  Node* layer = node.Find(kEffectLayer);
  _effGroup = layer ? layer->shared_from_this() : node.AddChild(kEffectLayer).shared_from_this();
  _sprites = EffectPrefabs::MakeSprites();
  _unitBlockScore = [] { return 1; };

  // The layout's objects, hidden until an effect shows them.
  _clearTipEff2 = EffectPrefabs::MakeClearTipTarget();
  _effGroup->AddChild(_clearTipEff2);
  _clearTipEff2->SetActive(false);
  _clearToLevelEffEnd = EffectPrefabs::MakeClearToLevelEff();
  _effGroup->AddChild(_clearToLevelEffEnd);
  _clearToLevelEffEnd->position = {0.0f, static_cast<float>(Constant::BlockGroupEdgeBottom + Constant::Hang * Constant::BlockHeight) + kLevelFlashAboveBoard};
  _clearToLevelEffEnd->SetActive(false);
  _rowLightTemplate = EffectPrefabs::MakeRowLight();
  _stoneTipTemplate = EffectPrefabs::MakeIceTip(EffectPrefabs::StoneTipText);

  _clearBlockEffPool.CreateObject(EffectPrefabs::MakeClearBlockEff(), kClearBurstStock);
  _clearSpecialEdgeEffPool.CreateObject(EffectPrefabs::MakeEdgeHighlight(), kEdgeHighlightStock);
  auto gray = EffectPrefabs::MakeGrayOverlay();
  if (auto* image = gray->GetComponent<Image>()) _grayTemplateSprite = image->sprite;
  _blockItemGrayEffPool.CreateObject(gray, kGrayOverlayStock);
}

void EffectController::Start() {
  const Node* board = GetNode().Find(kBoardLayer);
  if (!board) return;
  _effGroup->position = board->position;
  _effGroup->scale = board->scale;
  if (_effGroup->SiblingIndex() < board->SiblingIndex()) _effGroup->SetSiblingIndex(board->SiblingIndex());
}

// ---- Loading protocol and shared helpers ----

std::weak_ptr<Node> EffectController::Self() const { return GetNode().weak_from_this(); }

bool EffectController::Gone(const std::weak_ptr<Node>& self) {
  const auto node = self.lock();
  return !node || node->IsDestroyed();
}

void EffectController::After(float seconds, std::function<void()> fn) { Delay::Run(std::move(fn), seconds, &GetNode()); }

void EffectController::WhenTemplateReady(ObjectPool& pool, std::function<void()> then) {
  if (pool.HaveObjectBase()) {
    then();
    return;
  }
  After(kTemplatePollTime, [this, &pool, then = std::move(then)]() mutable { WhenTemplateReady(pool, std::move(then)); });
}

void EffectController::PutBackAfter(ObjectPool& pool, std::shared_ptr<Node> obj, float seconds) {
  After(seconds, [&pool, obj = std::move(obj)] { Recycle(pool, obj); });
}

void EffectController::Recycle(ObjectPool& pool, const std::shared_ptr<Node>& obj) {
  if (obj && !obj->IsDestroyed()) pool.Put(obj);
}

Vec2 EffectController::ItemPointOnLayer(const BlockItem& item, Vec2 local) const {
  return _effGroup->CanvasToLocal(item.GetNode().WorldMatrix().Apply(local));
}

Vec2 EffectController::ItemImageOffset(const BlockItem& item) const {
  if (const Node* img = item.ImageNode()) return img->position;
  return {item.GetLength() * Constant::BlockWidth / 2.0f, Constant::BlockHeight / 2.0f};
}

void EffectController::PlaceOnLayer(Node& obj, Vec2 position, float scale) {
  _effGroup->AddChild(obj.shared_from_this());
  obj.position = position;
  obj.scale = {scale, scale};
  obj.rotation = 0.0f;
}

void EffectController::AttachToItemImage(BlockItem& item, Node& overlay) {
  Node& node = item.GetNode();
  node.AddChild(overlay.shared_from_this());
  overlay.position = ItemImageOffset(item);
  overlay.size = node.size;
  overlay.scale = {1.0f, 1.0f};
  overlay.rotation = 0.0f;
}

// ---- Asset groups ----

void EffectController::LoadComboGroup(TaskCallback done) {
  if (_comboGroup.started) {
    Complete(done);
    return;
  }
  _comboGroup.started = true;
  if (!Rich() && !SceneTwoGroups()) {
    _comboDigits = EffectPrefabs::MakeComboDigits();
    _comboEffPool.CreateObject(EffectPrefabs::MakeComboEffDigits(), 1);
    Complete(done);
    return;
  }
  const auto self = Self();
  for (int d = 0; d < kGlyphCount; ++d) {
    const std::string key = Rich() ? "Images3/Eff/ComboScore[" + std::to_string(d) + "]"
                                   : "Images2/Eff/Combo[combo_" + std::to_string(d) + "]";
    Assets::LoadAsync<Sprite>(key, [this, self, d](std::shared_ptr<Sprite> sprite, const std::string&) {
      if (!Gone(self)) _comboDigits[static_cast<std::size_t>(d)] = std::move(sprite);
    });
  }
  const std::string prefab = Rich() ? EffectPrefabs::ComboEff3 : EffectPrefabs::ComboEff2;
  Assets::LoadAsync<Node>(prefab, [this, self, done](std::shared_ptr<Node> banner, const std::string&) {
    if (Gone(self)) return;
    if (banner) _comboEffPool.CreateObject(banner, 1);
    Complete(done);
  });
}

void EffectController::LoadScoreGroup(TaskCallback done) {
  if (_scoreGroup.started) {
    Complete(done);
    return;
  }
  _scoreGroup.started = true;
  if (!Rich() && !SceneTwoGroups()) {
    _scoreEffPool.CreateObject(EffectPrefabs::MakeScoreText("ScoreEff", 120, false), 1);
    _scoreIceEffPool.CreateObject(EffectPrefabs::MakeScoreText("ScoreIceEff", 130, true), 1);
    Complete(done);
    return;
  }
  const auto self = Self();
  // Each prefab fills its pool; the loader completes with the last one.
  struct Slot {
    const char* key;
    ObjectPool* pool;
  };
  std::vector<Slot> prefabs;
  if (Rich()) {
    for (int g = 0; g <= kGlyphCount; ++g) {
      const std::string key = "Images3/Eff/ComboScore[" + (g < kGlyphCount ? std::to_string(g) : std::string("x")) + "_1]";
      Assets::LoadAsync<Sprite>(key, [this, self, g](std::shared_ptr<Sprite> sprite, const std::string&) {
        if (!Gone(self)) _scoreGlyphs[static_cast<std::size_t>(g)] = std::move(sprite);
      });
    }
    prefabs = {{EffectPrefabs::ScoreEff3, &_scoreEffPool},
               {EffectPrefabs::BlockScoreEff3, &_blockScoreEffPool},
               {EffectPrefabs::BlockScoreEff13, &_blockScoreEff1Pool}};
  } else {
    prefabs = {{EffectPrefabs::ScoreEff2, &_scoreEffPool}, {EffectPrefabs::ScoreIceEff2, &_scoreIceEffPool}};
  }
  auto finished = Countdown(static_cast<int>(prefabs.size()), [done] { Complete(done); });
  for (const Slot& slot : prefabs) {
    ObjectPool* pool = slot.pool;
    Assets::LoadAsync<Node>(slot.key, [self, pool, finished](std::shared_ptr<Node> prefab, const std::string&) {
      if (Gone(self)) return;
      if (prefab) pool->CreateObject(prefab, 1);
      finished();
    });
  }
}

void EffectController::LoadIceGroup(TaskCallback done) {
  if (_iceGroup.started || !Rich()) {
    _iceGroup.started = true;
    Complete(done);
    return;
  }
  _iceGroup.started = true;
  static const std::array<const char*, 4> kKeys{"Images3/Ice_K", "Images3/Ice_K2", "Images3/Ice_K3", "Images3/Ice_ster"};
  const auto self = Self();
  auto finished = Countdown(static_cast<int>(kKeys.size()), [done] { Complete(done); });
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    Assets::LoadAsync<Sprite>(kKeys[i], [this, self, i, finished](std::shared_ptr<Sprite> sprite, const std::string&) {
      if (Gone(self)) return;
      _iceTextures[i] = std::move(sprite);
      finished();
    });
  }
}

void EffectController::LoadWindGroup() {
  if (_windGroup.started) return;
  _windGroup.started = true;
  const auto self = Self();
  Assets::LoadAsync<Node>(EffectPrefabs::WindEff2, [this, self](std::shared_ptr<Node> wind, const std::string&) {
    if (!Gone(self) && wind) _windEffPool.CreateObject(wind, 1);
  });
}

// ---- Start and resources ----

void EffectController::ShowStartAnim(std::function<void()> act) {
  Note("ShowStartAnim");
  Delay::Run(std::move(act), kStartAnimTime, &GetNode());
}

void EffectController::LoadResAsync_manRes() {
  Note("LoadResAsync_manRes");
}

void EffectController::LoadResAsync_AfterLoadScene() {
  Note("LoadResAsync_AfterLoadScene");
  if (Constant::IceBlockSwitch) LoadResAsync_iceEff(nullptr);
  if (Constant::SpecialGoldSwitch) LoadResAsync_effGold(nullptr);
  if (Constant::SpecialBronzeSwitch) LoadResAsync_effBronze(nullptr);
}

void EffectController::LoadResAsync_comboEffPool(TaskCallback done) {
  Note("LoadResAsync_comboEffPool");
  LoadComboGroup(std::move(done));
}

void EffectController::LoadResAsync_scoreEffPool(TaskCallback done) {
  Note("LoadResAsync_scoreEffPool");
  LoadScoreGroup(std::move(done));
}

void EffectController::LoadResAsync_boardEffItemPool(TaskCallback done) {
  Note("LoadResAsync_boardEffItemPool");
  Complete(done);
}

void EffectController::LoadResAsync_effBronze(TaskCallback done) {
  Note("LoadResAsync_effBronze");
  Complete(done);
}

void EffectController::LoadResAsync_effGold(TaskCallback done) {
  Note("LoadResAsync_effGold");
  Complete(done);
}

void EffectController::LoadResAsync_iceEff(TaskCallback done) {
  Note("LoadResAsync_iceEff");
  LoadIceGroup(std::move(done));
}

void EffectController::AddSpecialEff(BlockItem* item, int specialType, bool specialGoldSuccess) {
  Note("AddSpecialEff", Describe(item) + " " + std::to_string(specialType) + " " + std::to_string(specialGoldSuccess));
}

void EffectController::RemoveSpecialEff(BlockItem* item) {
  Note("RemoveSpecialEff", Describe(item));
}

void EffectController::AddSpecialEffStone(BlockItem* item) {
  Note("AddSpecialEffStone", Describe(item));
}

void EffectController::AddSpecialEffGoldCountDown(BlockItem* item) {
  Note("AddSpecialEffGoldCountDown", Describe(item));
}

void EffectController::RemoveSpecialEffGoldCountDown(BlockItem* item) {
  Note("RemoveSpecialEffGoldCountDown", Describe(item));
}

bool EffectController::IsSpecialEffGoldCountDowning(BlockItem* item) {
  (void)item;
  return false;
}

void EffectController::ShowSpecialGoldOtherEff(BlockItem* item, const std::string& otherEffType) {
  Note("ShowSpecialGoldOtherEff", Describe(item) + " " + otherEffType);
}

void EffectController::AddIceEff(BlockItem* item, bool showAnim) {
  Note("AddIceEff", Describe(item) + " " + std::to_string(showAnim));
}

void EffectController::RemoveIceEff(BlockItem* item) {
  Note("RemoveIceEff", Describe(item));
}

void EffectController::ShowClearSpecialEff(BlockItem* item) {
  Note("ShowClearSpecialEff", Describe(item));
}

void EffectController::RemoveClearSpecialEff(BlockItem* item) {
  Note("RemoveClearSpecialEff", Describe(item));
}

// The lists these effects take are recorded as compact JSON after the cell.
void EffectController::ShowClearSpecialEffBronze(int bronzePosIndex, const std::vector<std::array<int, 2>>& splitInfo) {
  Note("ShowClearSpecialEffBronze", std::to_string(bronzePosIndex) + " " + nlohmann::json(splitInfo).dump());
}

void EffectController::ShowClearSpecialEffGold(int goldPosIndex, const std::vector<int>& edgeBlocks) {
  Note("ShowClearSpecialEffGold", std::to_string(goldPosIndex) + " " + nlohmann::json(edgeBlocks).dump());
}

void EffectController::ShowClearSpecialEffGoldSplit(int goldPosIndex, const std::vector<std::vector<int>>& edgeToNew) {
  Note("ShowClearSpecialEffGoldSplit", std::to_string(goldPosIndex) + " " + nlohmann::json(edgeToNew).dump());
}

void EffectController::ShowClearSpecialEffGoldOnly(BlockItem* goldItem) {
  Note("ShowClearSpecialEffGoldOnly", Describe(goldItem));
}

void EffectController::RemoveClearSpecialEffGoldFaDianEff() {
  Note("RemoveClearSpecialEffGoldFaDianEff");
}

void EffectController::ShowBlockItemShakeEff(Node* gObj) {
  (void)gObj;
  Note("ShowBlockItemShakeEff");
}

void EffectController::AddReadyBgIceEff(Node* readyBg, bool showAnim) {
  (void)readyBg;
  Note("AddReadyBgIceEff", std::to_string(showAnim));
}

void EffectController::RemoveReadyBgIceEff(Node* readyBg, bool showAnim) {
  (void)readyBg;
  Note("RemoveReadyBgIceEff", std::to_string(showAnim));
}

void EffectController::AddReadyIceEff() {
  Note("AddReadyIceEff");
}

void EffectController::RemoveReadyIceEff() {
  Note("RemoveReadyIceEff");
}

void EffectController::ShowReadyCountDownEff(int num) {
  Note("ShowReadyCountDownEff", std::to_string(num));
}

void EffectController::AddB421Eff(BlockItem* item) {
  if (!item) return;
  _b421Showing = true;
  Note("AddB421Eff", Describe(item));
}

void EffectController::RemoveB421Eff() {
  _b421Showing = false;
  Note("RemoveB421Eff");
}

bool EffectController::IsB421EffShowing() {
  return _b421Showing;
}

void EffectController::AddBlackMaskEff() {
  Note("AddBlackMaskEff");
}

void EffectController::RemoveBlackMaskEff() {
  Note("RemoveBlackMaskEff");
}

void EffectController::AddHighLightEff(BlockItem* item) {
  Note("AddHighLightEff", Describe(item));
}

void EffectController::RemoveHighLightEff(BlockItem* item) {
  Note("RemoveHighLightEff", Describe(item));
}

void EffectController::ShowShakeEff() {
  Note("ShowShakeEff");
}

void EffectController::ShowLevelUpEff(int level) {
  Note("ShowLevelUpEff", std::to_string(level));
}

void EffectController::ShowNewBestEff() {
  Note("ShowNewBestEff");
}

void EffectController::ShowBoardFrameEff() {
  Note("ShowBoardFrameEff");
}

void EffectController::ShowManEffByName(const std::string& animName) {
  Note("ShowManEffByName", animName);
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("EffectController sinks", [] {
  EffectController::SetOperationSink(nullptr);
  EffectController::SetSoundSink(nullptr);
});

}  // namespace gemglide
