// EffectController: draws every transient visual effect of the play screen —
// clears, score and combo pop-ups, special-block markers, warnings, hints,
// banners and the board's start animation.
//
// Every operation is fire-and-forget: it starts tweens, animations and
// delayed calls and returns at once. Only ShowStartAnim and
// ShowSecondChanceClearHangEff report back, through their callbacks; all
// other timing belongs to the callers, whose waits are the contract between
// the rules and what is shown. Operations that take an item do nothing when
// it is absent. Effects that occur many times a turn come from pools; rare
// ones are made once and re-used.
//
// The richer looks' templates arrive through the asset loader, a frame or
// more after they are first asked for. An effect called before then is not
// lost: it awaits its group's loader and then looks for the template every
// 100 ms, so it appears late rather than never. Every delayed step is tied to
// the controller's node, so nothing runs once the screen is gone.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/Blocks.h"
#include "data/TaskResult.h"
#include "engine/Component.h"
#include "presentation/ObjectPool.h"
#include "presentation/effects/EffectPrefabs.h"

namespace gemglide {

class BlockItem;
class Node;
class Sprite;
class Tween;
struct SkeletonData;
struct SkeletonMaterial;

class EffectController : public ComponentOf<EffectController> {
 public:
  // Records each operation as it is called (name and arguments as text),
  // for the headless trace; nullptr switches recording off.
  using OperationSink = std::function<void(const std::string& op, const std::string& args)>;
  static void SetOperationSink(OperationSink sink);
  // Where the effects' one-shot sounds (the wind's "wind") go; without a
  // sink they go to the sound manager. Tests and traces listen here.
  using SoundSink = std::function<void(const std::string& sound)>;
  static void SetSoundSink(SoundSink sink);

  // Creation: builds the effect layer "effGroup" under the controller's
  // node, the layout's objects and the stock of clear bursts.
  void Awake() override;
  // Lays the effect layer over the board: when the controller's node has a
  // child "blockGroup", the layer is drawn right after it, at its position
  // and scale.
  void Start() override;

  // The layer every effect lives on; it overlays the board and shares its
  // units (the board's centre is its origin).
  Node& EffGroup() const { return *_effGroup; }
  // The play screen's unit block score, read by the per-block pop-ups.
  void SetUnitBlockScoreSource(std::function<int()> source) { _unitBlockScore = std::move(source); }
  // The points per unit of block length that the pop-ups show now.
  int UnitBlockScore() const { return _unitBlockScore ? _unitBlockScore() : 1; }
  // Runs when a gold block's count-down reaches its end (the play screen
  // turns the gold block ordinary).
  std::function<void()> onGoldCountDownEnd;
  // Asked by the gold blast when it reaches the ready row: whether the gold
  // effect holds new rows back (the play screen's answer).
  std::function<bool()> isSpecialGoldEffNoNewBlocks;
  // The play screen's block item at a head cell (none when it has none).
  std::function<BlockItem*(int posIndex)> itemSource;
  // Asks the platform to vibrate, with the pattern numbered as the
  // platform numbers them (the bronze cut's select 3 and split 4).
  std::function<void(int pattern)> onVibrate;

  // Layout references, found by name under the controller's node when it
  // starts: the top bar, the board's background, the ready row.
  Node* topUI = nullptr;
  Node* blockGroupBg = nullptr;
  Node* readyGroup = nullptr;

  // Records an operation for the trace (what the sequencer and the
  // decorations around it do).
  static void Note(const std::string& op, const std::string& args = "");

  // ---- Start and resources ----
  void ShowStartAnim(std::function<void()> act);
  void LoadResAsync_manRes();
  // Paints now the white silhouettes a clear's highlight shows over every
  // block and special block, instead of on the first clear of each.
  void MakeSilhouettesAhead();
  void LoadResAsync_AfterLoadScene();
  void LoadResAsync_comboEffPool(TaskCallback done);
  void LoadResAsync_scoreEffPool(TaskCallback done);
  void LoadResAsync_boardEffItemPool(TaskCallback done);
  void LoadResAsync_effBronze(TaskCallback done);
  void LoadResAsync_effGold(TaskCallback done);
  void LoadResAsync_iceEff(TaskCallback done);

  // ---- Clears, score and combo ----
  void ShowClearBlockEff(BlockItem* item, bool showScoreEff);
  void ShowClearIceEff(BlockItem* item);
  // Clear bursts of one colour at points of another object (a dialog's
  // demonstration over the board), each back in the pool after `seconds`
  // or gone with that object.
  void ShowClearBurstsIn(Node& parent, const std::vector<Vec2>& points, int color, float scale, float seconds);
  void ShowScoreEff(int score, int iceBlockNum);
  void ShowComboEff(int comboNum);
  void ShowWindEff();
  // callback 1.2 s after the call; hang 100 lights the second-chance band.
  void ShowSecondChanceClearHangEff(std::function<void()> callback, int hang);
  void ShowClearToLevelEff(int hangNum);
  void ShowClearSpecialEdgeEff(BlockItem* item, float delayTime, float opacity, float fadeTime);
  void ShowBlockItemGrayEff(BlockItem* item);
  void RemoveBlockItemGrayEff(BlockItem* item);

  // ---- Special blocks, ice and split offers ----
  void AddSpecialEff(BlockItem* item, int specialType, bool specialGoldSuccess);
  void RemoveSpecialEff(BlockItem* item);
  // Whether the item wears a special marker (whatever its record says now).
  bool HasSpecialEff(BlockItem* item);
  void AddSpecialEffStone(BlockItem* item);
  void AddSpecialEffGoldCountDown(BlockItem* item);
  void RemoveSpecialEffGoldCountDown(BlockItem* item);
  bool IsSpecialEffGoldCountDowning(BlockItem* item);
  void ShowSpecialGoldOtherEff(BlockItem* item, const std::string& otherEffType);
  void AddIceEff(BlockItem* item, bool showAnim);
  void RemoveIceEff(BlockItem* item);
  void ShowClearSpecialEff(BlockItem* item);
  void RemoveClearSpecialEff(BlockItem* item);
  void ShowClearSpecialEffBronze(int bronzePosIndex, const std::vector<std::array<int, 2>>& splitInfo);
  void ShowClearSpecialEffGold(int goldPosIndex, const std::vector<int>& edgeBlocks);
  void ShowClearSpecialEffGoldSplit(int goldPosIndex, const std::vector<std::vector<int>>& edgeToNew);
  void ShowClearSpecialEffGoldOnly(BlockItem* goldItem);
  void RemoveClearSpecialEffGoldFaDianEff();
  void ShowBlockItemShakeEff(Node* gObj);
  void AddReadyBgIceEff(Node* readyBg, bool showAnim);
  void RemoveReadyBgIceEff(Node* readyBg, bool showAnim);
  void AddReadyIceEff();
  void RemoveReadyIceEff();
  void ShowReadyCountDownEff(int num);
  void AddB421Eff(BlockItem* item);
  void RemoveB421Eff();
  bool IsB421EffShowing();
  void AddBlackMaskEff();
  void RemoveBlackMaskEff();
  void AddHighLightEff(BlockItem* item);
  void RemoveHighLightEff(BlockItem* item);
  void ShowShakeEff();

  // ---- Milestones and the mascot ----
  void ShowLevelUpEff(int level);
  void ShowNewBestEff();
  void ShowBoardFrameEff();
  void ShowManEffByName(const std::string& animName);

  // ---- Warnings, hints, the guide and tips ----
  void ShowDeadWarning();
  void RemoveDeadWarning();
  bool IsShowingDeadWarning();
  void ShowClearTip(BlockItem* item, const MoveData& tipData);
  void HideClearTip();
  bool IsShowingClearTip();
  void ShowGuideStepEff();
  void RemoveGuideStepEff(bool destroy);
  void ShowBlockShakeEff(BlockItem* item);
  void ShowIceTipEff(BlockItem* item);
  void ShowStoneTipEff(BlockItem* item);

 private:
  static std::string Describe(const BlockItem* item);
  static void PlaySound(const std::string& sound, float volume = 0.0f);

  // ---- Loading protocol ----
  // One asset group: loaded once, the first time a loader runs.
  struct LoadGroup {
    bool started = false;
  };
  // Runs `then` once the pool has a template, re-checking every 100 ms
  // while a load is still in flight.
  void WhenTemplateReady(ObjectPool& pool, std::function<void()> then);
  // Asset completions check that the screen still exists before touching it.
  std::weak_ptr<Node> Self() const;
  static bool Gone(const std::weak_ptr<Node>& self);
  // A delayed call that is dropped with the screen.
  void After(float seconds, std::function<void()> fn);
  // The groups behind the public loaders (effects await these, so that the
  // trace shows only the loads the game itself asks for).
  void LoadComboGroup(TaskCallback done);
  void LoadScoreGroup(TaskCallback done);
  void LoadIceGroup(TaskCallback done);
  void LoadWindGroup();
  void LoadBronzeGroup(TaskCallback done);
  void LoadGoldGroup(TaskCallback done);
  void LoadBoardTileGroup(TaskCallback done);
  // Loads the four pictures prefix + n + suffix (n = 1-4) into slots.
  void LoadSprites(std::array<std::shared_ptr<Sprite>, 4>& slots, const std::string& prefix, const std::string& suffix,
                   const std::function<void()>& each);
  void LoadTemplate(const std::string& key, std::shared_ptr<Node>& slot, const std::function<void()>& done);
  // A loaded template becomes the pool's (one copy prepared).
  void LoadPoolTemplate(const std::string& key, ObjectPool& pool, const std::function<void()>& done);
  // The looks other than "3": the special block's pictures and the layout's marker.
  void UseLayoutMarker(int special, std::array<std::shared_ptr<Sprite>, 4>& sprites, ObjectPool& pool,
                       std::shared_ptr<Node> marker);
  // The freezing flash of one block length, loaded the first time.
  void LoadToIceFlash(int length, std::function<void()> then);
  void PutBackAfter(ObjectPool& pool, std::shared_ptr<Node> obj, float seconds);
  // Returns an effect to its pool; one destroyed with what it lay on (a
  // block item, say) can never show again and is let go instead.
  static void Recycle(ObjectPool& pool, const std::shared_ptr<Node>& obj);
  // A point given in the item's own units, in the effect layer's units.
  Vec2 ItemPointOnLayer(const BlockItem& item, Vec2 local) const;
  Vec2 ItemImageOffset(const BlockItem& item) const;
  // A point of the board layer ("blockGroup"), in the effect layer's units.
  Vec2 BoardPointOnLayer(Vec2 board) const;
  void PlaceOnLayer(Node& obj, Vec2 position, float scale);

  // ---- Effect families (one file each) ----
  void PlayClearBurst(const std::shared_ptr<Node>& burst, int color, int special, bool ice);
  void ShowBlockScorePopUp(Vec2 centre, int length, bool special);
  void FillScoreGlyphs(Node& popUp, int score, int iceBlockNum);
  void FillComboDigits(Node& banner, int comboNum);
  void PopAndFade(const std::shared_ptr<Node>& obj, ObjectPool& pool, float growDelay, float scaleTo, float growTime,
                  float fadeDelay, float fadeTime);
  void AttachToItemImage(BlockItem& item, Node& overlay);
  void SizeDeadWarning();
  void StartDeadWarningPulse();
  const std::shared_ptr<Sprite>& WhiteSilhouette(const std::shared_ptr<Sprite>& sprite);
  // Special markers and clears.
  static std::string MarkerName(int specialType);
  Node* FindMarker(BlockItem& item, int specialType) const;
  void AttachMarker(BlockItem& item, ObjectPool& pool, int specialType, const std::shared_ptr<Sprite>& sprite);
  void AddGoldMarker(BlockItem& item, bool specialGoldSuccess);
  void ShowIceFlash(BlockItem& item);
  Vec2 CellCentreOnLayer(int posIndex) const;
  Vec2 CutPosition(int posIndex) const;
  BlockItem* ItemAt(int posIndex) const;
  void ShowClearSpecialEffBronze2(BlockItem& bronze, const std::vector<std::array<int, 2>>& splitInfo);
  void ShowClearSpecialEffBronze3(BlockItem& bronze, const std::vector<std::array<int, 2>>& splitInfo);
  void ShowClearSpecialEffGold2(BlockItem& gold, const std::vector<int>& edgeBlocks, float life);
  void ShowClearSpecialEffGold3(BlockItem& gold, const std::vector<int>& edgeBlocks, float life);
  void StrikeWithGold3(const std::weak_ptr<Node>& struck);
  void Jitter(const std::weak_ptr<Node>& node, Vec2 home);
  // A scene-2 impact skeleton on the layer that plays once and goes.
  void PlayImpact(const std::shared_ptr<Node>& prefab, Vec2 at, const std::string& animation, float life);
  void FlyCutter(const std::shared_ptr<Node>& prefab, Vec2 from, Vec2 to, const std::string& hit, bool last,
                 const std::weak_ptr<Node>& cutItem);
  void BurstCutBlock(BlockItem* item);
  std::shared_ptr<Node> PlaceCopy(const Node& prefab, Vec2 at, float scale = 1.0f);

  std::shared_ptr<Node> _effGroup;
  EffectSprites _sprites;
  std::function<int()> _unitBlockScore;

  // Pools.
  ObjectPool _clearBlockEffPool;
  ObjectPool _comboEffPool;
  ObjectPool _scoreEffPool;
  ObjectPool _scoreIceEffPool;
  ObjectPool _blockScoreEffPool;
  ObjectPool _blockScoreEff1Pool;
  ObjectPool _clearSpecialEdgeEffPool;
  ObjectPool _blockItemGrayEffPool;
  ObjectPool _windEffPool;
  LoadGroup _comboGroup, _scoreGroup, _windGroup, _iceGroup;
  std::array<std::shared_ptr<Sprite>, 10> _comboDigits{};
  std::array<std::shared_ptr<Sprite>, 11> _scoreGlyphs{};  // 0-9, then the multiplication sign
  std::array<std::shared_ptr<Sprite>, 4> _iceTextures{};   // frozen bursts, scene version "3"
  std::map<std::string, std::shared_ptr<Sprite>> _silhouettes;  // by the sprite's name
  // By the shape they show: the blocks and markers of one width share their
  // outline, and so one silhouette (four take 0.15 million pixels of the
  // atlas; one for each of the 36 sprites took 1.3 million).
  std::unordered_map<std::string, std::shared_ptr<Sprite>> _silhouettesByShape;
  std::uint32_t _burstSeed = 1;

  // The layout's templates and objects.
  std::shared_ptr<Node> _rowLightTemplate;
  std::shared_ptr<Node> _clearTipEff2;
  std::shared_ptr<Node> _clearToLevelEffEnd;
  std::shared_ptr<Node> _stoneTipTemplate;
  std::shared_ptr<Sprite> _grayTemplateSprite;

  // Single instances.
  std::shared_ptr<Node> _deadWarningEff;
  bool _deadWarningLoading = false;
  bool _deadWarningWanted = false;
  std::shared_ptr<Node> _clearTipEff;
  std::weak_ptr<Node> _clearTipItem;
  std::shared_ptr<Node> _guideEff;

  // Refusal shakes running, by cell.
  std::map<int, std::weak_ptr<Tween>> _blockShakes;

  bool _b421Showing = false;

  // ---- Milestones (presentation/milestones) ----
  void AwakeMilestones();
  void StartMilestones();
  void LayBoardTiles(float step, float fade);
  void FinishStartAnim();
  // The level text of the top bar that is on screen.
  Node* LevelText() const;
  void ReactLevelText();
  void PlayLevelUpBanner(int level);
  void PlaceMascot(std::shared_ptr<Node> man, std::shared_ptr<const SkeletonData> data,
                   std::shared_ptr<const SkeletonMaterial> material);
  ObjectPool _boardEffItemPool;
  LoadGroup _tileGroup;
  std::vector<std::shared_ptr<Node>> _boardEffItemArr;
  std::function<void()> _startAnimCompleteAct;
  std::shared_ptr<Node> _boardEff;
  std::shared_ptr<Node> _levelUpEff, _newBestEff, _boardFrameEff;
  bool _levelUpLoading = false, _newBestLoading = false, _manLoading = false;
  unsigned _levelUpShows = 0;
  std::array<std::shared_ptr<Sprite>, 10> levelUpEffNumFrames{};
  Vec2 _topUIPlace, _readyPlace;

  // ---- Special blocks ----
  ObjectPool _specialEffPool;
  ObjectPool _specialEffBronzePool;
  ObjectPool _specialEffGoldPool;
  ObjectPool _specialEffStonePool;
  ObjectPool _iceEffPool;
  ObjectPool _toIceEffPool;
  std::array<ObjectPool, 4> _toIceEffPoolArr;
  std::array<bool, 4> _toIceEffLoading{};
  ObjectPool _clearSpecialEffPool;
  ObjectPool _clearSpecialEffShanBaoPool;
  ObjectPool _clearSpecialEffBronzePool;
  ObjectPool _clearSpecialEffBronzeLinePool;
  ObjectPool _readyBgCountDownEffPool;
  LoadGroup _bronzeGroup, _goldGroup;
  // Pictures by block length (index 0 = one cell).
  std::array<std::shared_ptr<Sprite>, 4> _specialEffFrame{}, _bronzeSprites{}, _goldSprites{}, _goldShine{}, _iceSprites{},
      _stoneSprites{};
  // Loaded scene-3 clear templates, and the layout's other ones.
  std::shared_ptr<Node> _clearSpecialEffBronze3, _clearSpecialEffBronzeLine3, _clearSpecialEffGold3, _clearSpecialEffGoldLine3;
  std::shared_ptr<Node> _bronzeClear2, _goldClear2, _goldXian2, _goldCountDownTemplate;
  std::array<std::shared_ptr<Node>, 4> _toStoneEff{};
  std::shared_ptr<Node> _readyBgIceGenSuiEff, _readyBgIceStartEff, _readyBgIceClearEff;
  std::shared_ptr<Node> _readyBgIceEff;
  Node* _readyBgIceParent = nullptr;
  std::vector<std::shared_ptr<Node>> _fadianEffList;
  std::vector<std::shared_ptr<Node>> _xianEffList;
  // The jitter of struck blocks draws from its own generator, so effects
  // never shift the game's random sequence.
  std::minstd_rand _shakeRng{0x5ca1eu};
};

}  // namespace gemglide
