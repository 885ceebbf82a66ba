// EffectPrefabs: the templates the effect sequencer copies — clear bursts,
// score and combo pop-ups, the danger frame, the wind, the row light, block
// overlays, the hint arrow and marker, the guide pointer and the tip bubble —
// built in code from procedural pictures.
//
// The richer looks are loaded by asset key ("Prefabs_Scene3/ComboEff",
// "Prefabs_Scene2/WindEff", "IceTip", ...), exactly as the sequencer's
// loaders expect, so RegisterAll() registers a maker for each key. The plain
// look's templates would come from the screen layout; here the sequencer asks
// for them directly (the Make functions). Every template holds the children
// the sequencer addresses by name; none takes touches except the tip's mask.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace gemglide {

class Node;
class Sprite;

// The sprite arrays the layout gives the sequencer. Arrays by colour have
// index 0 for special blocks (white) and 1-5 for the block colours.
struct EffectSprites {
  static constexpr int kColorSlots = 6;
  // Scene version "3" burst layers: stars, round sparks, streaks, flashes.
  std::array<std::shared_ptr<Sprite>, kColorSlots> star, yuan, shu, four;
  // Other versions: big and little burst textures.
  std::array<std::shared_ptr<Sprite>, kColorSlots> big, little;
  std::shared_ptr<Sprite> stoneBig, stoneLittle, iceBig, iceLittle;
  // White glow the tinted layers use.
  std::shared_ptr<Sprite> tintDot;
  // Hint arrows by colour (clearTipEffFrame).
  std::array<std::shared_ptr<Sprite>, kColorSlots> clearTipEffFrame;
  // Stone pictures by block length (index 1-4) for the game-over grey-out.
  std::array<std::shared_ptr<Sprite>, 5> stoneByLength;
};

class EffectPrefabs {
 public:
  // Asset keys of the loaded templates.
  static constexpr const char* ComboEff3 = "Prefabs_Scene3/ComboEff";
  static constexpr const char* ComboEff2 = "Prefabs_Scene2/ComboEff";
  static constexpr const char* ScoreEff3 = "Prefabs_Scene3/ScoreEff";
  static constexpr const char* BlockScoreEff3 = "Prefabs_Scene3/BlockScoreEff";
  static constexpr const char* BlockScoreEff13 = "Prefabs_Scene3/BlockScoreEff1";
  static constexpr const char* ScoreEff2 = "Prefabs_Scene2/ScoreEff";
  static constexpr const char* ScoreIceEff2 = "Prefabs_Scene2/ScoreIceEff";
  static constexpr const char* DeadWarning3 = "Prefabs_Scene3/DeadWarning";
  static constexpr const char* WindEff2 = "Prefabs_Scene2/WindEff";
  static constexpr const char* IceTipKey = "IceTip";

  // Names of the animations the pop-ups and the level flash play.
  static constexpr const char* ScoreAnim = "scoreEff1";
  static constexpr const char* ComboAnim = "comboEff1";
  // Length of the scene-3 pop-up animations, and when they start to fade.
  static constexpr float PopUpAnimTime = 1.5f;
  static constexpr float PopUpFadeStart = 1.05f;
  static constexpr float PopUpFadeTime = 0.4f;

  static constexpr const char* IceTipText = "Frozen blocks survive one clear: the first clear breaks the ice";
  static constexpr const char* StoneTipText = "The stone is too heavy to move, let it fall to clear";

  // Registers a maker for every key above (and replaces earlier ones).
  static void RegisterAll();
  // Registers only when the keys are unknown, so a test's own makers stay.
  static void EnsureRegistered();

  static EffectSprites MakeSprites();
  // The layout's combo digits (scene version ""), drawn with the font, so
  // made only when that look first shows a combo.
  static std::array<std::shared_ptr<Sprite>, 10> MakeComboDigits();

  // Clear burst: particle layers "xx", "k", "k2", "boom", "boom1" (scene
  // version "3") and "eff1" to "eff4" (the others).
  static std::shared_ptr<Node> MakeClearBlockEff();
  // Scene-3 score pop-up: "light" (the light box) and "numGroup" (glyphs).
  static std::shared_ptr<Node> MakeScoreEff3();
  // Scene-3 combo banner: "banner" holding "bg", "title", "num1", "num2".
  static std::shared_ptr<Node> MakeComboEff3();
  // Text pop-up with a "text" label (score, frozen score, per-block score).
  static std::shared_ptr<Node> MakeScoreText(const std::string& name, int fontSize, bool frozen);
  // Combo banner of the other versions: "bg", "title", "label_num", "label_num2".
  static std::shared_ptr<Node> MakeComboEffDigits();
  static std::shared_ptr<Node> MakeDeadWarning(bool rich);
  static std::shared_ptr<Node> MakeWindEff();
  static std::shared_ptr<Node> MakeRowLight();
  static std::shared_ptr<Node> MakeEdgeHighlight();
  static std::shared_ptr<Node> MakeGrayOverlay();
  static std::shared_ptr<Node> MakeClearTipArrow();
  static std::shared_ptr<Node> MakeClearTipTarget();
  // The level-progress flash with its animations "1" and "3".
  static std::shared_ptr<Node> MakeClearToLevelEff();
  static std::shared_ptr<Node> MakeGuideEff();
  static std::shared_ptr<Node> MakeIceTip(const std::string& text);
};

}  // namespace gemglide
