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
#include <functional>
#include <map>
#include <memory>
#include <string>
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

  // ---- Start and resources ----
  void ShowStartAnim(std::function<void()> act);
  void LoadResAsync_manRes();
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
  static void Note(const std::string& op, const std::string& args = "");
  static std::string Describe(const BlockItem* item);
  static void PlaySound(const std::string& sound);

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
  void PutBackAfter(ObjectPool& pool, std::shared_ptr<Node> obj, float seconds);
  // Returns an effect to its pool; one destroyed with what it lay on (a
  // block item, say) can never show again and is let go instead.
  static void Recycle(ObjectPool& pool, const std::shared_ptr<Node>& obj);
  // A point given in the item's own units, in the effect layer's units.
  Vec2 ItemPointOnLayer(const BlockItem& item, Vec2 local) const;
  Vec2 ItemImageOffset(const BlockItem& item) const;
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
  std::map<std::string, std::shared_ptr<Sprite>> _silhouettes;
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
};

}  // namespace gemglide
