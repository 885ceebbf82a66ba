// The effect operations. Each records itself for the trace and keeps the
// contract the turn relies on: the two callbacks fire at their stated times
// and the queries answer truthfully. The visuals of each family live beside
// this file.
#include "presentation/effects/EffectController.h"

#include <sstream>

#include "engine/Delay.h"
#include "engine/Node.h"
#include "presentation/BlockItem.h"

namespace gemglide {

namespace {

// The board build-up animation's length, and when the row light calls back.
constexpr float kStartAnimTime = 1.0f;
constexpr float kClearHangCallbackTime = 1.2f;

EffectController::OperationSink& Sink() {
  static EffectController::OperationSink sink;
  return sink;
}

std::string Describe(const BlockItem* item) {
  return item ? std::to_string(item->GetPosIndex()) : std::string("none");
}

}  // namespace

void EffectController::SetOperationSink(OperationSink sink) { Sink() = std::move(sink); }

void EffectController::Note(const std::string& op, const std::string& args) {
  if (Sink()) Sink()(op, args);
}

void EffectController::ShowStartAnim(std::function<void()> act) {
  Note("ShowStartAnim");
  Delay::Run(std::move(act), kStartAnimTime, &GetNode());
}

void EffectController::LoadResAsync_manRes() {
  Note("LoadResAsync_manRes");
}

void EffectController::LoadResAsync_AfterLoadScene() {
  Note("LoadResAsync_AfterLoadScene");
}

void EffectController::LoadResAsync_comboEffPool(TaskCallback done) {
  Note("LoadResAsync_comboEffPool");
  if (done) done(TaskResult::Success());
}

void EffectController::LoadResAsync_scoreEffPool(TaskCallback done) {
  Note("LoadResAsync_scoreEffPool");
  if (done) done(TaskResult::Success());
}

void EffectController::LoadResAsync_boardEffItemPool(TaskCallback done) {
  Note("LoadResAsync_boardEffItemPool");
  if (done) done(TaskResult::Success());
}

void EffectController::LoadResAsync_effBronze(TaskCallback done) {
  Note("LoadResAsync_effBronze");
  if (done) done(TaskResult::Success());
}

void EffectController::LoadResAsync_effGold(TaskCallback done) {
  Note("LoadResAsync_effGold");
  if (done) done(TaskResult::Success());
}

void EffectController::LoadResAsync_iceEff(TaskCallback done) {
  Note("LoadResAsync_iceEff");
  if (done) done(TaskResult::Success());
}

void EffectController::ShowClearBlockEff(BlockItem* item, bool showScoreEff) {
  Note("ShowClearBlockEff", Describe(item) + " " + std::to_string(showScoreEff));
}

void EffectController::ShowClearIceEff(BlockItem* item) {
  Note("ShowClearIceEff", Describe(item));
}

void EffectController::ShowScoreEff(int score, int iceBlockNum) {
  Note("ShowScoreEff", std::to_string(score) + " " + std::to_string(iceBlockNum));
}

void EffectController::ShowComboEff(int comboNum) {
  Note("ShowComboEff", std::to_string(comboNum));
}

void EffectController::ShowWindEff() {
  Note("ShowWindEff");
}

void EffectController::ShowSecondChanceClearHangEff(std::function<void()> callback, int hang) {
  Note("ShowSecondChanceClearHangEff", std::to_string(hang));
  if (callback) Delay::Run(std::move(callback), kClearHangCallbackTime, &GetNode());
}

void EffectController::ShowClearToLevelEff(int hangNum) {
  Note("ShowClearToLevelEff", std::to_string(hangNum));
}

void EffectController::ShowClearSpecialEdgeEff(BlockItem* item, float delayTime, float opacity, float fadeTime) {
  Note("ShowClearSpecialEdgeEff", Describe(item) + " " + std::to_string(delayTime) + " " + std::to_string(opacity) + " " + std::to_string(fadeTime));
}

void EffectController::ShowBlockItemGrayEff(BlockItem* item) {
  Note("ShowBlockItemGrayEff", Describe(item));
}

void EffectController::RemoveBlockItemGrayEff(BlockItem* item) {
  Note("RemoveBlockItemGrayEff", Describe(item));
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

void EffectController::ShowClearSpecialEffBronze(int bronzePosIndex, const std::vector<std::array<int, 2>>& splitInfo) {
  (void)splitInfo;
  Note("ShowClearSpecialEffBronze", std::to_string(bronzePosIndex));
}

void EffectController::ShowClearSpecialEffGold(int goldPosIndex, const std::vector<int>& edgeBlocks) {
  (void)edgeBlocks;
  Note("ShowClearSpecialEffGold", std::to_string(goldPosIndex));
}

void EffectController::ShowClearSpecialEffGoldSplit(int goldPosIndex, const std::vector<std::vector<int>>& edgeToNew) {
  (void)edgeToNew;
  Note("ShowClearSpecialEffGoldSplit", std::to_string(goldPosIndex));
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

void EffectController::ShowDeadWarning() {
  if (_deadWarningShowing) return;
  _deadWarningShowing = true;
  Note("ShowDeadWarning");
}

void EffectController::RemoveDeadWarning() {
  _deadWarningShowing = false;
  Note("RemoveDeadWarning");
}

bool EffectController::IsShowingDeadWarning() {
  return _deadWarningShowing;
}

void EffectController::ShowClearTip(BlockItem* item, const MoveData& tipData) {
  if (!item) return;
  _clearTipShowing = true;
  Note("ShowClearTip", Describe(item) + " " + std::to_string(tipData[0]));
}

void EffectController::HideClearTip() {
  if (!_clearTipShowing) return;
  _clearTipShowing = false;
  Note("HideClearTip");
}

bool EffectController::IsShowingClearTip() {
  return _clearTipShowing;
}

void EffectController::ShowGuideStepEff() {
  Note("ShowGuideStepEff");
}

void EffectController::RemoveGuideStepEff(bool destroy) {
  Note("RemoveGuideStepEff", std::to_string(destroy));
}

void EffectController::ShowBlockShakeEff(BlockItem* item) {
  Note("ShowBlockShakeEff", Describe(item));
}

void EffectController::ShowIceTipEff(BlockItem* item) {
  Note("ShowIceTipEff", Describe(item));
}

void EffectController::ShowStoneTipEff(BlockItem* item) {
  Note("ShowStoneTipEff", Describe(item));
}

}  // namespace gemglide
