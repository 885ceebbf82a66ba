// EffectArt: the pictures of the effects — glows, sparkles, streaks, frames,
// arrows, the guide hand, panels — drawn in code like the rest of the art.
//
// Every shape is described by a signed distance (negative inside) and
// painted with a soft edge, so the same small sprite looks smooth when an
// effect scales it up. The functions only draw; EffectPrefabs decides which
// effect uses which picture and caches them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Math2D.h"

namespace gemglide {

class Sprite;

class EffectArt {
 public:
  // Paints every pixel with shader(x, y): coordinates from the sprite's
  // centre in pixels, y up; the shader returns a straight-alpha colour.
  static std::shared_ptr<Sprite> Shade(const std::string& name, int width, int height,
                                       const std::function<Color(float x, float y)>& shader);

  // A soft round glow, brightest in the middle.
  static std::shared_ptr<Sprite> Glow(const std::string& name, int width, int height, Color color, float power = 2.0f);
  // A four-pointed sparkle with a glowing core.
  static std::shared_ptr<Sprite> Sparkle(const std::string& name, int size, Color color);
  // A five-pointed star with a light rim.
  static std::shared_ptr<Sprite> StarShape(const std::string& name, int size, Color color);
  // A soft vertical streak (rotate or swap the size for other directions).
  static std::shared_ptr<Sprite> Streak(const std::string& name, int width, int height, Color color);
  // A rounded rectangle outline with a glow that fades inwards.
  static std::shared_ptr<Sprite> GlowFrame(const std::string& name, int width, int height, float radius,
                                           float thickness, float glow, Color color);
  // A filled rounded panel with a vertical gradient and a rim.
  static std::shared_ptr<Sprite> Panel(const std::string& name, int width, int height, float radius, Color top,
                                       Color bottom, Color rim, float rimWidth);
  // An arrow pointing right, filled with `fill` and outlined with `rim`.
  static std::shared_ptr<Sprite> Arrow(const std::string& name, int width, int height, Color fill, Color rim);
  // A small triangle pointing down (the tail of a tip bubble).
  static std::shared_ptr<Sprite> Pointer(const std::string& name, int width, int height, Color color);
  // A check mark: a short and a long stroke meeting low left of centre,
  // filled with `fill` and outlined with `rim`.
  static std::shared_ptr<Sprite> CheckMark(const std::string& name, int size, Color fill, Color rim);
  // A pointing hand, index finger up and to the left of centre.
  static std::shared_ptr<Sprite> Hand(const std::string& name, int size);
  // A soft ring (an outline of a circle with a glow either side).
  static std::shared_ptr<Sprite> Ring(const std::string& name, int size, float thickness, Color color);
  // A lightning bolt along the sprite's long axis: a jagged bright core in
  // a glow; `seed` picks the zigzag.
  static std::shared_ptr<Sprite> Bolt(const std::string& name, int width, int height, Color color, int seed);
  // A four-bladed throwing star (the bronze cutter in flight).
  static std::shared_ptr<Sprite> Blade(const std::string& name, int size, Color fill, Color rim);
  // The source's shape filled with one colour (white highlights of blocks).
  static std::shared_ptr<Sprite> Silhouette(const std::string& name, std::shared_ptr<const Sprite> source, Color color);
};

}  // namespace gemglide
