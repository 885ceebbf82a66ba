/*
 * Fits the canvas into the screen with one scale and one offset, set in the constructor and shared
 * by the conversions both ways.
 */
#include "engine/Viewport.h"

#include <algorithm>

namespace gemglide {

Viewport::Viewport(int screenWidth, int screenHeight)
    : _screenW(std::max(1, screenWidth)), _screenH(std::max(1, screenHeight)) {
  // The smaller ratio makes both sides fit: 1080 x 2400 pixels give scale 1 and offset (0, 240).
  // Sizes are clamped to at least 1, so ScreenToCanvas never divides by 0.
  _scale = std::min(_screenW / CanvasWidth, _screenH / CanvasHeight);
  _offset = {(_screenW - CanvasWidth * _scale) / 2.0f, (_screenH - CanvasHeight * _scale) / 2.0f};
}

Vec2 Viewport::ScreenToCanvas(Vec2 screen) const {
  return {(screen.x - _offset.x) / _scale - CanvasWidth / 2.0f,
          (screen.y - _offset.y) / _scale - CanvasHeight / 2.0f};
}

Vec2 Viewport::CanvasToScreen(Vec2 canvas) const {
  return {(canvas.x + CanvasWidth / 2.0f) * _scale + _offset.x,
          (canvas.y + CanvasHeight / 2.0f) * _scale + _offset.y};
}

Affine Viewport::CanvasToRenderPixels() const {
  // Canvas to bottom-up screen pixels, then flip rows.
  const Affine toScreen = Affine::Translate({CanvasWidth / 2.0f * _scale + _offset.x,
                                             CanvasHeight / 2.0f * _scale + _offset.y}) *
                          Affine::Scale({_scale, _scale});
  // Row = height - y: at 1080 x 2400 the canvas top, y = 960, is screen y 2160 and row 240.
  return Affine{1, 0, 0, -1, 0, static_cast<float>(_screenH)} * toScreen;
}

}  // namespace gemglide
