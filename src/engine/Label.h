// Label: a line of text drawn with the game's font inside its node's
// rectangle — scores, level captions, button texts.
//
// The text is rendered into a sprite only when the text, size or the screen's
// pixel density changes, so a label that stays the same costs one quad per
// frame. It is rendered at the screen's pixels per layout unit, so text is
// sharp on dense screens and cheap on small windows.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace gemglide {

enum class TextAlign { Left, Center, Right };

class Label : public ComponentOf<Label> {
 public:
  Label() = default;
  Label(std::string t, int size, Color c = {}) : _text(std::move(t)), _fontSize(size), color(c) {}

  const std::string& Text() const { return _text; }
  void SetText(std::string text);
  int FontSize() const { return _fontSize; }
  void SetFontSize(int size);
  TextAlign align = TextAlign::Center;

  // The rendered text's size in canvas units ((0, 0) without a font).
  Vec2 TextSize();
  // Renders from now on at this many pixels per layout unit.
  void SetPixelScale(float pixelsPerUnit);
  // The rendered text (null until rendered, or without a font).
  const std::shared_ptr<Sprite>& Rendered() const { return _rendered; }
  // Renders the text of every label under root, shown or not, at the scale
  // it will be drawn at: the first frame that shows one then neither opens
  // a font size nor rasterizes glyphs (0.3 to 0.6 ms for a new size).
  static void RenderAhead(Node& root, float pixelsPerUnit);

  void Draw(Renderer& renderer, const Affine& world, float alpha) override;

 private:
  void Render();

  std::string _text;
  int _fontSize = 48;

 public:
  Color color;

 private:
  // Copies share the rendered text; it is never changed, only replaced.
  std::shared_ptr<Sprite> _rendered;
  float _pixelScale = 1.0f;
  bool _dirty = true;
};

}  // namespace gemglide
