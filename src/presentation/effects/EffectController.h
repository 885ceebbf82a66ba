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
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Blocks.h"
#include "data/TaskResult.h"
#include "engine/Component.h"

namespace gemglide {

class BlockItem;
class Node;

class EffectController : public ComponentOf<EffectController> {
 public:
  // Records each operation as it is called (name and arguments as text),
  // for the headless trace; nullptr switches recording off.
  using OperationSink = std::function<void(const std::string& op, const std::string& args)>;
  static void SetOperationSink(OperationSink sink);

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

  bool _deadWarningShowing = false;
  bool _clearTipShowing = false;
  bool _b421Showing = false;
};

}  // namespace gemglide
