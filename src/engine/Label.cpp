/*
 * Caches a line of text as a sprite and redraws it as one quad. Changes to the text, size or scale
 * only mark the cache dirty; the next TextSize, Draw or RenderAhead does the rendering, so several
 * changes in a row cost one render.
 */
#include "engine/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Fonts.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace gemglide {

void Label::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  _dirty = true;
}

void Label::SetFontSize(int size) {
  if (size == _fontSize) return;
  _fontSize = size;
  _dirty = true;
}

void Label::SetPixelScale(float pixelsPerUnit) {
  if (pixelsPerUnit <= 0.0f || pixelsPerUnit == _pixelScale) return;
  _pixelScale = pixelsPerUnit;
  _dirty = true;
}

void Label::Render() {
  // Cleared before anything can fail, so a missing font or failed render is not tried again until
  // the label changes.
  _dirty = false;
  _rendered.reset();
  if (_text.empty()) return;
  // Size 48 at 1.5 pixels per unit asks for a 72 pixel font; tiny scales still get at least 1.
  const int pixels = std::max(1, static_cast<int>(std::lround(_fontSize * _pixelScale)));
  TTF_Font* font = Fonts::Get(pixels);
  if (!font) return;
  // White text; the label's colour tints it when drawn.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, _text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return;
  _rendered = std::make_shared<Sprite>("text:" + _text, surface);
  _rendered->SetChangesOften();
}

void Label::RenderAhead(Node& root, float pixelsPerUnit) {
  root.Visit([pixelsPerUnit](Node& node) {
    if (auto* label = node.GetComponent<Label>()) {
      label->SetPixelScale(pixelsPerUnit);
      if (label->_dirty) label->Render();
    }
    return true;
  });
}

Vec2 Label::TextSize() {
  if (_dirty) Render();
  if (!_rendered) return {};
  // Divided by the scale it was rendered at, so 72 pixels at 1.5 measure 48 units and the layout
  // does not depend on screen density.
  return {_rendered->Width() / _pixelScale, _rendered->Height() / _pixelScale};
}

void Label::Draw(Renderer& renderer, const Affine& world, float alpha) {
  // Must come before TextSize, which renders at the scale set here.
  SetPixelScale(renderer.GetViewport().PixelsPerUnit());
  const Vec2 size = TextSize();
  if (size.x <= 0.0f) return;
  const Node& node = GetNode();
  const Vec2 lo = node.RectMin(), hi = node.RectMax();
  float x0 = (lo.x + hi.x - size.x) / 2.0f;
  if (align == TextAlign::Left) x0 = lo.x;
  if (align == TextAlign::Right) x0 = hi.x - size.x;
  const float y0 = (lo.y + hi.y - size.y) / 2.0f;
  Color tint = color;
  tint.a *= alpha;
  renderer.DrawQuad(_rendered.get(), world, Quad{x0, y0, x0 + size.x, y0 + size.y, 0, 1, 1, 0}, tint);
}

}  // namespace gemglide
