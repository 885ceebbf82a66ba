// Viewport: how the portrait layout canvas sits in the screen.
//
// The layout is designed on a canvas of 1080 x 1920 units with its origin at
// the centre and y up. The canvas is scaled uniformly to fit the screen and
// centred, leaving bars on the longer side (letterboxing), so the board keeps
// its shape on every window and phone. Screen points are pixels measured from
// the bottom-left corner, y up, the convention the touch code works in.
#pragma once

#include "engine/Math2D.h"

namespace gemglide {

class Viewport {
 public:
  static constexpr float CanvasWidth = 1080.0f;
  static constexpr float CanvasHeight = 1920.0f;

  Viewport() = default;
  Viewport(int screenWidth, int screenHeight);

  int ScreenWidth() const { return _screenW; }
  int ScreenHeight() const { return _screenH; }
  // Screen pixels per canvas unit.
  float PixelsPerUnit() const { return _scale; }
  // Left and bottom bar widths in pixels.
  Vec2 Offset() const { return _offset; }

  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;
  // From canvas units to the renderer's pixel rows (y down from the top).
  Affine CanvasToRenderPixels() const;

 private:
  int _screenW = static_cast<int>(CanvasWidth);
  int _screenH = static_cast<int>(CanvasHeight);
  float _scale = 1.0f;
  Vec2 _offset;
};

}  // namespace gemglide
