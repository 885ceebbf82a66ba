// SpecialPrefabs: the templates of the special-block effects — the markers
// laid over rainbow, bronze, gold and stone blocks and the frost over frozen
// ones, the gold count-down, the freezing and turning-to-stone flashes, the
// clearing animations of rainbow, bronze and gold blocks, and the ice of the
// ready row with its count-down numbers.
//
// The richest look ("3") loads its templates by asset key, so RegisterAll()
// registers a maker for each; the other looks' templates would come from the
// screen layout, and the sequencer asks for them with the Make functions.
// Each template holds the children and animations the sequencer addresses
// by name. Skeletons whose motion depends on the block's length are made per
// length (and cell width) and cached.
#pragma once

#include <memory>
#include <string>

#include "engine/Math2D.h"

namespace gemglide {

class Node;
class Sprite;
struct SkeletonData;

class SpecialPrefabs {
 public:
  static constexpr const char* SpecialEffBronze3 = "Prefabs_Scene3/SpecialEffBronze";
  static constexpr const char* SpecialEffGold3 = "Prefabs_Scene3/SpecialEffGold";
  static constexpr const char* ClearSpecialEffBronze3 = "Prefabs_Scene3/ClearSpecialEffBronze";
  static constexpr const char* ClearSpecialEffBronzeLine3 = "Prefabs_Scene3/ClearSpecialEffBronzeLine";
  static constexpr const char* ClearSpecialEffGold3 = "Prefabs_Scene3/ClearSpecialEffGold";
  static constexpr const char* ClearSpecialEffGoldLine3 = "Prefabs_Scene3/ClearSpecialEffGoldLine";
  static constexpr const char* IceEff3 = "Prefabs_Scene3/IceEff";
  static constexpr const char* ToIceEff3Prefix = "Prefabs_Scene3/ToIceEff_";

  // Animation names.
  static constexpr const char* RainbowMarkerAnim = "specialEff";
  static constexpr const char* GoldMarkerAnim = "SpecialEffGold";
  static constexpr const char* FlashAnim = "animation";
  static constexpr const char* RainbowClearAnim = "newAnimation";
  static constexpr const char* GoldLineAnim = "shandian2";
  static constexpr const char* GoldXianAnim = "xian";

  // The marker's design width that the richest look scales by.
  static constexpr float MarkerDesignWidth = 455.0f;

  static void RegisterAll();
  static void EnsureRegistered();

  // Markers: an image (the block's picture, set per length by the
  // sequencer) with, in the richest look, a "skeleton" and a "mask"
  // (bronze) or a "body", "shine", "frame" and "glow" (gold).
  static std::shared_ptr<Node> MakeRainbowMarker();
  static std::shared_ptr<Node> MakeBronzeMarker(bool rich);
  static std::shared_ptr<Node> MakeGoldMarker(bool rich);
  static std::shared_ptr<Node> MakeStoneMarker();
  static std::shared_ptr<Node> MakeIceEff();
  // The gold count-down: "bg", "num1", "num2" and the count-down component.
  static std::shared_ptr<Node> MakeGoldCountDown();
  // Flashes that play "animation" once: freezing (sized for `length`
  // cells) and turning to stone.
  static std::shared_ptr<Node> MakeToIceEff(int length);
  static std::shared_ptr<Node> MakeToStoneEff(int length);
  // The rainbow clear ("newAnimation", drawn 240 x 120).
  static std::shared_ptr<Node> MakeRainbowClear();
  // Scene version "2": the bronze clear ("dabao", "dfly_2", "beiji_...")
  // with its flying cutter "sankai", and the gold clear with those and
  // "y_fadian_n", "daiji_n", "tishi_n", "jizhong_n", "shanbao"; the
  // lightning "xian" (drawn upwards, 600 long).
  static std::shared_ptr<Node> MakeBronzeClear2();
  static std::shared_ptr<Node> MakeGoldClear2();
  static std::shared_ptr<Node> MakeGoldXian2();
  // Scene version "3": the bronze cut ("qiege<length>_<colour>[Z|Y]"), the
  // bronze line, the gold shock (animations "1"-"4", child "fangdianEff")
  // and the gold line (child "lineEff" playing "shandian2", drawn along +x,
  // 540 long).
  static std::shared_ptr<Node> MakeBronzeClear3();
  static std::shared_ptr<Node> MakeBronzeLine3();
  static std::shared_ptr<Node> MakeGoldClear3();
  // Fits a gold shock's aura and halo around a block of that size.
  static void SizeGoldShock(Node& shock, Vec2 block);
  static constexpr float GoldShockRim = 11.0f;
  static constexpr float GoldShockAuraMargin = 10.0f;
  static constexpr float GoldShockSpark = 34.0f;
  static std::shared_ptr<Node> MakeGoldLine3();
  // The spark that flies from a gold block to the ready row.
  static std::shared_ptr<Node> MakeGoldFollower();
  // The ready row's ice: the cover of the split rewards, the freeze of the
  // gold effect ("ice") and its thaw ("ice", "iceLight"), and a count-down
  // number ("num").
  static std::shared_ptr<Node> MakeReadyIceCover();
  static std::shared_ptr<Node> MakeReadyIceStart();
  static std::shared_ptr<Node> MakeReadyIceClear();
  static std::shared_ptr<Node> MakeReadyCountDown();

  // Per-length skeletons: the rainbow marker's shimmer and the bronze
  // marker's glint (animation named by the length).
  static std::shared_ptr<const SkeletonData> RainbowShimmer(int length);
  static std::shared_ptr<const SkeletonData> BronzeGlint();
};

}  // namespace gemglide
