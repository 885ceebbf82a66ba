// DialogLook: the one look of the game's buttons and panels, built in code —
// rounded buttons whose text is always readable on them, and the contrast
// rule behind that.
//
// Button text is white or near-black, whichever stands out more against the
// button's colour; either choice reaches a contrast ratio of at least 4.5:1
// (the usual threshold for readable text) on any colour, so a designer can
// pick any button colour without checking the text.
#pragma once

#include <memory>
#include <string>

#include "engine/Math2D.h"

namespace gemglide {

class Label;
class Node;
class Sprite;

class DialogLook {
 public:
  static constexpr float MinTextContrast = 4.5f;
  // The palette every dialog shares: its panel, the go-ahead button, the
  // dismissing button and the other actions.
  static constexpr Color Panel = Color::FromBytes(30, 36, 86);
  static constexpr Color GoAhead = Color::FromBytes(36, 132, 76);
  static constexpr Color Dismiss = Color::FromBytes(84, 88, 112);
  static constexpr Color Action = Color::FromBytes(74, 96, 210);

  // The contrast ratio of two opaque colours, 1 (none) to 21.
  static float ContrastRatio(Color a, Color b);
  // White or near-black, whichever contrasts more with background.
  static Color ReadableTextColor(Color background);

  // A rounded rectangle of this size (white, for tinting), made once per size.
  static std::shared_ptr<Sprite> RoundedSprite(int width, int height, float radius);

  // A rounded button named `name` at `at`, of `size`, in `color`, with its
  // text in the readable colour. It carries a touch target and a
  // DialogButton that presses `pressName` on the nearest pressable parent.
  static Node& AddButton(Node& parent, const std::string& name, const std::string& pressName, Vec2 at, Vec2 size,
                         Color color, const std::string& text, int fontSize);
  // A line of text.
  static Label& AddText(Node& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text,
                        int fontSize, Color color = {});
  // The label on a button made by AddButton.
  static Label* ButtonLabel(Node& button);
};

}  // namespace gemglide
