// Shading: pictures described pixel by pixel — the signed distances of a few
// shapes and a painter that fills a sprite from a shading function.
//
// Shapes are given by a signed distance (negative inside) and painted with a
// coverage that is soft over one pixel, so a small sprite stays smooth when
// an effect scales it up. The procedural art of blocks, markers and effects
// is built from these.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math2D.h"

namespace gemglide {

class Sprite;

namespace shading {

// Coverage of a pixel by a shape whose signed distance is d (soft by one pixel).
float Cover(float d);
// An eased ramp: 0 at t <= 0, 1 at t >= 1, flat at both ends (smoothstep),
// for fades that end without a visible edge.
float Ease(float t);
// A rounded box centred on the origin.
float RoundBox(float x, float y, float halfW, float halfH, float r);
// A segment from a to b, thickened by r.
float Capsule(float x, float y, Vec2 a, Vec2 b, float r);
// A convex polygon given counter-clockwise: exact inside, a close bound
// outside (enough for a soft edge).
float Convex(float x, float y, const std::vector<Vec2>& points);
// Any simple polygon (either winding), exact.
float Polygon(float x, float y, const std::vector<Vec2>& points);
// The corners of a regular polygon (or a star when inner < outer) with
// `points` tips around the origin, the first tip straight up: made once,
// then measured with Polygon for every pixel.
std::vector<Vec2> StarPoints(float outer, float inner, int points);

Color Mix(Color a, Color b, float t);
Color WithAlpha(Color c, float a);
Color Shade(Color c, float k);    // darker by factor k (0..1)
Color Lighten(Color c, float k);  // towards white by k (0..1)
// A fill outlined by a rim: `d` is the shape's distance, `rimWidth` the rim.
Color Outlined(float d, float rimWidth, Color fill, Color rim);
// Paint `over` on top of `under` (straight alpha).
Color Over(Color under, Color over);

// A function of the pixel centre: x from the left edge, y from the top edge,
// in pixels; returns a straight-alpha colour.
using PixelShader = std::function<Color(float x, float y)>;
// Blends shader's colour over every pixel of the sprite.
void ShadeOver(Sprite& sprite, const PixelShader& shader);
// The same over the pixels of one rectangle only (from its top-left pixel).
void ShadeOver(Sprite& sprite, const PixelShader& shader, int x, int y, int width, int height);
// A sprite of the given size painted by shader (when it is first drawn).
std::shared_ptr<Sprite> Shaded(const std::string& name, int width, int height, PixelShader shader);

}  // namespace shading

}  // namespace gemglide
