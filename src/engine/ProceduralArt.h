// ProceduralArt: the game's sprites, drawn in code.
//
// No image files ship with the game. RegisterAll() registers a maker for
// every sprite key with the asset loader; nothing is drawn until a key is
// first asked for, so the loader screen appears at once and the rest is drawn
// while it shows. Keys:
//   "Art/White"                      1 x 1 white (plain shapes and bars)
//   "Art/Block/<color>_<length>"     blocks, colours 1-5 (Blue, Green, Pink,
//                                     Red, Yellow), lengths 1-4, each colour
//                                     with its own glyph (ring, triangle,
//                                     diamond, square, plus)
//   "Art/Cell", "Art/BoardFrame", "Art/ReadyFrame", "Art/Button",
//   "Art/ProgressBar", "Art/ProgressFill", "Art/Star", "Art/Spark"
//   "Art/Digit/<0-9>"                digits for scores and counters
//   "Art/Marker/<kind>_<length>"     rainbow (bands), bronze (cross cuts and
//                                     rivets), gold (framed, a star per cell)
//                                     and stone (cobbles) blocks
//   "Art/Ice_<length>"               the frost over a frozen block
//   "Art/Arrow"                      the idle hint's arrow
//   the image keys the effects load: "Images3/Eff/BlockSpecial[block_bronze_n]",
//   "[block_gold_n]", "Images3/Eff/BlockSpecialMat/zhezhao<n>" (n = 1-4), "Images3/Eff/ComboScore[d]", "[d_1]", "[x_1]",
//   "Images3/Eff/LevelUp[d]", "Images2/Eff/Combo[combo_d]" (d = 0-9),
//   "Images3/IceBlock/IceEffSprite[ice_n]", "Images3/Ice_K", "Images3/Ice_K2",
//   "Images3/Ice_K3", "Images3/Ice_ster".
#pragma once

#include <memory>
#include <string>

#include "engine/Math2D.h"

namespace gemglide {

class Sprite;
struct SkeletonMaterial;

class ProceduralArt {
 public:
  // Pixels per board cell in the drawn block sprites.
  static constexpr int CellPixels = 120;

  // Registers every sprite below and the skeletons (RegisterSkeletons).
  static void RegisterAll();
  // "man_sket" (the mascot's skeleton: idle "daiji2"-"daiji4", "kun",
  // "xinfen1", "jusang", "newbest" and the game-over board's "GG_1",
  // "GG_daiji1", "GG_daiji"), its material "man_mat" (the atlas its bones
  // show), the mascot object "man", and "Skeleton/BoardFrame" with its
  // "newAnimation".
  static void RegisterSkeletons();
  static std::shared_ptr<SkeletonMaterial> MascotMaterial();
  static std::string BlockKey(int color, int length);
  // The key of a special block's picture (kinds 1-4 as the board numbers them).
  static std::string MarkerKey(int special, int length);
  // Height of the gold shine sprite.
  static constexpr int kGoldShineHeight = 95;
  // The colour a block colour number is drawn in (white for unknown numbers).
  static Color BlockColor(int color);

  // The makers themselves, for callers that need a sprite at once.
  static std::shared_ptr<Sprite> MakeBlock(int color, int length);
  static std::shared_ptr<Sprite> MakeSpecialBlock(int special, int length);
  static std::shared_ptr<Sprite> MakeIceOverlay(int length);
  static std::shared_ptr<Sprite> MakeGoldShine(int length);
  static std::shared_ptr<Sprite> MakeGlossyBox(const std::string& name, int width, int height, Color base);
  static std::shared_ptr<Sprite> MakeDigit(const std::string& text, int pixelSize, Color color);
};

}  // namespace gemglide
