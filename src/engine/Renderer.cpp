#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "data/Log.h"
#include "engine/Sprite.h"
#include "engine/VertexClip.h"

namespace gemglide {

namespace {

const std::string kTag = "Renderer-------";

Uint8 ToByte(float v) { return static_cast<Uint8>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : v * 255.0f + 0.5f); }

// A backdrop pays when its quads cover at least this share of the output
// (counting overlaps: it is drawing work saved each frame).
constexpr double kBackdropWorthShare = 0.5;
// When the rectangles of the backdrop to draw again add up to this share of
// the output, it is drawn again whole, in one pass.
constexpr double kRepaintWholeShare = 0.5;
// A quad joins the backdrop once it has stood still in this many frames drawn
// in a row: what changes every other frame (a counting score) stays out
// rather than being drawn into it again and again.
constexpr int kSettleFrames = 3;
// The scenery's picture catches up in frames whose quads drawn over the
// backdrop cover at most this share of the output, by at most this share of
// it a frame: that work then never makes a busy frame slower.
constexpr double kQuietShare = 0.25;
constexpr double kSceneryRepairShare = 0.1;
// A scenery quad is in its picture once it stood still in this many frames
// drawn in a row: so the picture is there before the backdrop settles.
constexpr int kScenerySettleFrames = 1;
// A rectangle starts from the scenery's picture unless the parts of it to
// draw again from every layer after (see SceneryServes) reach this share.
constexpr double kRedoShare = 0.5;
// Under a software GL a change of texture costs about as much as blending
// this many pixels (some 30 us against some 1 us a thousand pixels, measured
// under llvmpipe): a rectangle drawn again from the scenery's picture pays
// two (to the picture and back to the atlas).
constexpr long long kTextureChangePixels = 30000;

// The side of the white picture plain quads are drawn from: its pixels, and
// the border the atlas repeats around them, are all white, so every sample
// of it is exactly white, smooth or not.
constexpr int kWhiteSide = 4;

// A texture of the given size to draw into, copied without blending.
SDL_Texture* MakeTarget(SDL_Renderer* renderer, int width, int height) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  }
  return texture;
}

// Replaces overlapping boxes by the box around both, until none overlap.
template <typename PixelBox>
void MergeOverlapping(std::vector<PixelBox>& boxes) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size();) {
        if (!boxes[i].Overlaps(boxes[j])) {
          ++j;
          continue;
        }
        boxes[i] = {std::min(boxes[i].x0, boxes[j].x0), std::min(boxes[i].y0, boxes[j].y0),
                    std::max(boxes[i].x1, boxes[j].x1), std::max(boxes[i].y1, boxes[j].y1)};
        boxes[j] = boxes.back();
        boxes.pop_back();
        merged = true;
      }
    }
  }
}

// Matches the quads of now against those of before in their order, each at
// the first equal one after the last match; calls matched(index in now,
// index in before) for each match. A quad that changed its place in the
// order counts as unmatched.
template <typename Quad, typename Matched>
void MatchInOrder(const std::vector<Quad>& now, const std::vector<Quad>& before, Matched matched) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const auto found = std::find(before.begin() + static_cast<std::ptrdiff_t>(next), before.end(), now[i]);
    if (found == before.end()) continue;
    next = static_cast<std::size_t>(found - before.begin());
    matched(i, next++);
  }
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
         a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

// Adds to boxes the rectangles of the quads that came, went or changed their
// place in the order between before and now.
template <typename Quad, typename PixelBox>
void AddChangedBoxes(const std::vector<Quad>& now, const std::vector<Quad>& before, std::vector<PixelBox>& boxes) {
  std::vector<char> kept(before.size(), 0), keeps(now.size(), 0);
  MatchInOrder(now, before, [&](std::size_t i, std::size_t at) {
    keeps[i] = 1;
    kept[at] = 1;
  });
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (!keeps[i]) boxes.push_back(now[i].box);
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!kept[i]) boxes.push_back(before[i].box);
  }
  MergeOverlapping(boxes);
}

}  // namespace

bool Renderer::GatheredQuad::operator==(const GatheredQuad& other) const {
  if (spriteVersion != other.spriteVersion || texture != other.texture || scenery != other.scenery) return false;
  for (int i = 0; i < 4; ++i) {
    if (!SameVertex(vertices[i], other.vertices[i])) return false;
  }
  return true;
}

Renderer::Renderer(SDL_Renderer* renderer, bool keepBackdrop)
    : _renderer(renderer), _atlas(renderer), _keepBackdrop(keepBackdrop) {
  // SDL's software renderer clips for free, and draws a cut axis-aligned quad
  // as a blit of whole source pixels, which would sample it differently.
  SDL_RendererInfo info{};
  _cutQuads = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  // Sprites are drawn at many scales; smooth sampling keeps them from looking
  // jagged (applies to textures made from now on).
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  _white = Sprite::Create("renderer/white", kWhiteSide, kWhiteSide, [](Sprite& sprite) {
    SDL_Surface* surface = sprite.Surface();
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
  });
}

Renderer::~Renderer() {
  if (_backdrop.texture) SDL_DestroyTexture(_backdrop.texture);
  if (_scenery.texture) SDL_DestroyTexture(_scenery.texture);
}

void Renderer::BeginFrame() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  _viewport = Viewport(w, h);
  _gathering.width = w;
  _gathering.height = h;
  _gathering.quads.clear();
  _atlas.BeginFrame();
}

void Renderer::DrawQuad(const Sprite* sprite, const Affine& world, const Quad& q, Color color) {
  if (color.a <= 0.0f) return;
  SDL_Texture* texture = nullptr;
  // The quad's texture coordinates, moved into the sprite's place in the atlas.
  float u0 = q.u0, v0 = q.v0, u1 = q.u1, v1 = q.v1;
  if (sprite) {
    if (const auto placed = _atlasInUse ? _atlas.Place(*sprite) : std::nullopt) {
      texture = placed->texture;
      const auto u = [&](float t) { return placed->u0 + t * (placed->u1 - placed->u0); };
      const auto v = [&](float t) { return placed->v0 + t * (placed->v1 - placed->v0); };
      u0 = u(q.u0);
      u1 = u(q.u1);
      v0 = v(q.v0);
      v1 = v(q.v1);
    } else {
      texture = sprite->TextureFor(_renderer);
    }
    if (!texture) return;
  } else if (const auto white = PlacedWhite()) {
    texture = white->texture;
    u0 = white->u0;
    v0 = white->v0;
    u1 = white->u1;
    v1 = white->v1;
  }
  const Affine toPixels = _viewport.CanvasToRenderPixels() * world;
  const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  const Vec2 corners[4] = {toPixels.Apply({q.x0, q.y0}), toPixels.Apply({q.x1, q.y0}),
                           toPixels.Apply({q.x1, q.y1}), toPixels.Apply({q.x0, q.y1})};
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  GatheredQuad& gathered = _gathering.quads.emplace_back();
  gathered.spriteVersion = sprite ? sprite->Version() : 0;
  gathered.texture = texture;
  gathered.scenery = _sceneryDepth > 0;
  for (int i = 0; i < 4; ++i) gathered.vertices[i] = SDL_Vertex{{corners[i].x, corners[i].y}, tint, uv[i]};
  // Every pixel the quad can touch, with a pixel to spare for rounding.
  float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const Vec2& c : corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  const auto clampTo = [](float v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
  };
  gathered.box = {clampTo(std::floor(left) - 1.0f, _gathering.width), clampTo(std::floor(top) - 1.0f, _gathering.height),
                  clampTo(std::ceil(right) + 1.0f, _gathering.width),
                  clampTo(std::ceil(bottom) + 1.0f, _gathering.height)};
}

bool Renderer::EndFrame(bool force) {
  if (!force && _haveDrawn && _gathering == _drawn) return false;
  if (_keepBackdrop && UpdateBackdrop()) {
    DrawOverBackdrop();
  } else {
    DrawAll(_gathering.quads);
  }
  std::swap(_gathering, _drawn);
  _haveDrawn = true;
  return true;
}

void Renderer::CountStillFrames() {
  std::vector<GatheredQuad>& now = _gathering.quads;
  for (GatheredQuad& quad : now) quad.stillFrames = 0;
  if (!_haveDrawn || _drawn.width != _gathering.width || _drawn.height != _gathering.height) return;
  const std::vector<GatheredQuad>& before = _drawn.quads;
  MatchInOrder(now, before, [&](std::size_t i, std::size_t at) {
    now[i].stillFrames = std::min(before[at].stillFrames + 1, kSettleFrames);
  });
}

void Renderer::AssignRoles() {
  const std::vector<GatheredQuad>& now = _gathering.quads;
  _roles.assign(now.size(), Role::kOver);
  // The kOver quads so far: a backdrop quad after one of them that covers it
  // would hide it, drawn as it is over the backdrop.
  std::vector<std::size_t> over;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i].stillFrames < kSettleFrames) {
      over.push_back(i);
      continue;
    }
    long long covered = 0;
    for (const std::size_t j : over) {
      if (now[j].box.Overlaps(now[i].box)) covered += now[j].box.Area();
    }
    if (covered == 0) {
      _roles[i] = Role::kBackdrop;
    } else if (now[i].box.Area() > covered) {
      // The still quad is the bigger: it stays in the backdrop, and the boxes
      // of the quads under it are drawn again.
      _roles[i] = Role::kBackdrop;
      std::erase_if(over, [&](std::size_t j) {
        if (!now[j].box.Overlaps(now[i].box)) return false;
        _roles[j] = Role::kBuried;
        return true;
      });
    } else {
      over.push_back(i);  // drawn over the backdrop in its turn
    }
  }
}

bool Renderer::UpdateBackdrop() {
  CountStillFrames();
  AssignRoles();
  const std::vector<GatheredQuad>& now = _gathering.quads;
  UpdateScenery(now);
  std::vector<GatheredQuad> wanted;
  wanted.reserve(now.size());
  long long wantedArea = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (_roles[i] != Role::kBackdrop) continue;
    wanted.push_back(now[i]);
    wantedArea += now[i].box.Area();
  }
  const double output = static_cast<double>(_gathering.width) * _gathering.height;
  if (output <= 0.0) return false;
  if (static_cast<double>(wantedArea) < kBackdropWorthShare * output) {
    ReadySceneryForWhole(now);  // drawn in full: from every layer anyway
    return false;
  }
  const bool fresh = MakeBackdropTexture();
  if (!_backdrop.texture) return false;

  // What the backdrop shows against what it should, in order.
  std::vector<PixelBox> repaint;
  AddChangedBoxes(wanted, _backdrop.quads, repaint);
  long long repaintArea = 0;
  for (const PixelBox& box : repaint) repaintArea += box.Area();
  const bool whole = fresh || static_cast<double>(repaintArea) >= kRepaintWholeShare * output;
  if (whole) {
    // Over scenery that changed much (it came, or the sky changed), its
    // picture is made first and this frame drawn in full from it; the next
    // frame makes the backdrop from it, for a copy.
    long long staleArea = 0;
    for (const PixelBox& box : _scenery.stale) staleArea += box.Area();
    if (static_cast<double>(staleArea) >= kRepaintWholeShare * output && ReadySceneryForWhole(now)) {
      _backdrop.quads.clear();
      return false;
    }
    ReadySceneryForWhole(wanted);
  }

  if (whole || !repaint.empty()) {
    SDL_SetRenderTarget(_renderer, _backdrop.texture);
    if (whole) {
      RedrawBox(wanted, {0, 0, _gathering.width, _gathering.height});
    } else {
      for (const PixelBox& box : repaint) RedrawBox(wanted, box);
    }
    EndRedraws();
    SDL_SetRenderTarget(_renderer, nullptr);
  }
  if (!whole) {
    long long work = repaintArea;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (_roles[i] != Role::kBackdrop) work += now[i].box.Area();
    }
    if (static_cast<double>(work) <= kQuietShare * output) {
      RepairScenery(static_cast<long long>(kSceneryRepairShare * output));
    }
  }
  _backdrop.quads = std::move(wanted);
  return true;
}

void Renderer::UpdateScenery(const std::vector<GatheredQuad>& now) {
  Scenery& s = _scenery;
  std::vector<GatheredQuad> scenery;
  for (const GatheredQuad& quad : now) {
    if (quad.scenery && quad.stillFrames >= kScenerySettleFrames) scenery.push_back(quad);
  }
  // The picture is made once there is scenery to show (a loader has none).
  if (scenery.empty() && !s.texture) return;
  const PixelBox whole{0, 0, _gathering.width, _gathering.height};
  if (!s.texture || s.width != whole.x1 || s.height != whole.y1) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.width = whole.x1;
    s.height = whole.y1;
    s.texture = MakeTarget(_renderer, s.width, s.height);
    _sceneryLost = true;
  }
  if (_sceneryLost) {
    s.stale.assign(1, whole);
    _sceneryLost = false;
  } else {
    AddChangedBoxes(scenery, s.quads, s.stale);
  }
  s.quads = std::move(scenery);
}

bool Renderer::ReadySceneryForWhole(const std::vector<GatheredQuad>& quads) {
  Scenery& s = _scenery;
  if (!s.texture) return false;
  if (s.stale.empty()) return true;
  // Made first only when the whole picture can then start from it.
  const PixelBox whole{0, 0, _gathering.width, _gathering.height};
  std::vector<PixelBox> stale;
  std::swap(stale, s.stale);
  const bool serves = SceneryServes(quads, whole, _rest, _redo);
  std::swap(stale, s.stale);
  if (serves) RepairScenery(whole.Area());
  return serves;
}

void Renderer::RepairScenery(long long budget) {
  Scenery& s = _scenery;
  if (!s.texture || s.stale.empty()) return;
  SDL_SetRenderTarget(_renderer, s.texture);
  while (!s.stale.empty() && budget > 0) {
    // A box too big for what is left of the budget is drawn a band of its
    // rows at a time, from the top.
    PixelBox& box = s.stale.back();
    const int rows = static_cast<int>(std::max(1LL, budget / std::max(1, box.x1 - box.x0)));
    PixelBox part = box;
    if (rows < box.y1 - box.y0) {
      part.y1 = box.y0 + rows;
      box.y0 = part.y1;
    } else {
      s.stale.pop_back();
    }
    budget -= part.Area();
    RedrawBox(s.quads, part, false);
  }
  EndRedraws();
  SDL_SetRenderTarget(_renderer, nullptr);
}

bool Renderer::SceneryServes(const std::vector<GatheredQuad>& quads, const PixelBox& box,
                             std::vector<const GatheredQuad*>& rest, std::vector<PixelBox>& redo) const {
  const Scenery& s = _scenery;
  rest.clear();
  redo.clear();
  if (!s.texture || s.width != _gathering.width || s.height != _gathering.height) return false;
  const auto within = [](const PixelBox& a, const PixelBox& b) {
    return PixelBox{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  };
  // Where the picture is stale, where it shows a scenery quad that is not
  // among quads, and where another quad comes before a scenery quad that it
  // overlaps, the copy is wrong: those rectangles are drawn again after,
  // from every layer.
  for (const PixelBox& stale : s.stale) {
    if (stale.Overlaps(box)) redo.push_back(within(stale, box));
  }
  std::size_t next = 0;
  const auto passOver = [&](std::size_t until) {
    for (; next < until; ++next) {
      if (s.quads[next].box.Overlaps(box)) redo.push_back(within(s.quads[next].box, box));
    }
  };
  for (const GatheredQuad& quad : quads) {
    if (!quad.box.Overlaps(box) || !quad.scenery) {
      if (quad.box.Overlaps(box)) rest.push_back(&quad);
      continue;
    }
    const auto found = std::find(s.quads.begin() + static_cast<std::ptrdiff_t>(next), s.quads.end(), quad);
    if (found == s.quads.end()) {
      rest.push_back(&quad);
      continue;
    }
    passOver(static_cast<std::size_t>(found - s.quads.begin()));
    const PixelBox mine = within(quad.box, box);
    for (const GatheredQuad* before : rest) {
      if (before->box.Overlaps(mine)) redo.push_back(within(before->box, mine));
    }
    ++next;
  }
  passOver(s.quads.size());
  MergeOverlapping(redo);
  long long redoArea = 0;
  for (const PixelBox& r : redo) redoArea += r.Area();
  return static_cast<double>(redoArea) < kRedoShare * static_cast<double>(box.Area());
}

bool Renderer::MakeBackdropTexture() {
  Backdrop& b = _backdrop;
  if (b.texture && b.width == _gathering.width && b.height == _gathering.height) return b.quads.empty();
  if (b.texture) SDL_DestroyTexture(b.texture);
  b.quads.clear();
  b.width = _gathering.width;
  b.height = _gathering.height;
  b.texture = MakeTarget(_renderer, b.width, b.height);
  if (!b.texture || SDL_SetRenderTarget(_renderer, b.texture) != 0) {
    // No render targets here: frames are drawn in full from now on.
    Log::Warning(kTag, "drawing every frame in full", SDL_GetError());
    if (b.texture) SDL_DestroyTexture(b.texture);
    b.texture = nullptr;
    _keepBackdrop = false;
    return false;
  }
  SDL_SetRenderTarget(_renderer, nullptr);
  return true;
}

void Renderer::DrawOverBackdrop() {
  const std::vector<GatheredQuad>& now = _gathering.quads;
  SDL_RenderCopy(_renderer, _backdrop.texture, nullptr, nullptr);
  ++_drawCalls;
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  std::vector<PixelBox> buried;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (_roles[i] == Role::kBackdrop) continue;
    DrawQuadNow(now[i]);
    if (_roles[i] == Role::kBuried) buried.push_back(now[i].box);
  }
  if (buried.empty()) {
    FlushBatch();
    return;
  }
  MergeOverlapping(buried);
  for (const PixelBox& box : buried) RedrawBox(now, box);
  EndRedraws();
}

void Renderer::ClearBox(const PixelBox& box) {
  const Vec2 lowerLeft = _viewport.CanvasToScreen({-Viewport::CanvasWidth / 2, -Viewport::CanvasHeight / 2});
  const Vec2 upperRight = _viewport.CanvasToScreen({Viewport::CanvasWidth / 2, Viewport::CanvasHeight / 2});
  const SDL_FRect canvas{lowerLeft.x, static_cast<float>(_gathering.height) - upperRight.y, upperRight.x - lowerLeft.x,
                         upperRight.y - lowerLeft.y};
  const SDL_Rect whole{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
  const SDL_Color bar{ToByte(BarColor.r), ToByte(BarColor.g), ToByte(BarColor.b), 255};
  const SDL_Color inside{ToByte(CanvasColor.r), ToByte(CanvasColor.g), ToByte(CanvasColor.b), 255};
  if (const auto white = PlacedWhite()) {
    // Both colours are opaque, so blended they replace what was there, as
    // the plain fills below do; the canvas is cut to the box here rather
    // than by a clip, which not every caller sets.
    const float x0 = std::max(canvas.x, static_cast<float>(box.x0));
    const float y0 = std::max(canvas.y, static_cast<float>(box.y0));
    const float x1 = std::min(canvas.x + canvas.w, static_cast<float>(box.x1));
    const float y1 = std::min(canvas.y + canvas.h, static_cast<float>(box.y1));
    BatchPlainRect(*white,
                   SDL_FRect{static_cast<float>(whole.x), static_cast<float>(whole.y), static_cast<float>(whole.w),
                             static_cast<float>(whole.h)},
                   bar);
    if (x1 > x0 && y1 > y0) BatchPlainRect(*white, SDL_FRect{x0, y0, x1 - x0, y1 - y0}, inside);
    return;
  }
  FlushBatch();
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, bar.r, bar.g, bar.b, bar.a);
  SDL_RenderFillRect(_renderer, &whole);
  SDL_SetRenderDrawColor(_renderer, inside.r, inside.g, inside.b, inside.a);
  SDL_RenderFillRectF(_renderer, &canvas);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _drawCalls += 2;
}

std::optional<TextureAtlas::Placement> Renderer::PlacedWhite() {
  if (!_atlasInUse) return std::nullopt;
  return _atlas.Place(*_white);
}

void Renderer::BatchPlainRect(const TextureAtlas::Placement& white, const SDL_FRect& rect, SDL_Color color) {
  GatheredQuad quad;
  quad.texture = white.texture;
  const float x1 = rect.x + rect.w, y1 = rect.y + rect.h;
  quad.vertices[0] = SDL_Vertex{{rect.x, rect.y}, color, {white.u0, white.v0}};
  quad.vertices[1] = SDL_Vertex{{x1, rect.y}, color, {white.u1, white.v0}};
  quad.vertices[2] = SDL_Vertex{{x1, y1}, color, {white.u1, white.v1}};
  quad.vertices[3] = SDL_Vertex{{rect.x, y1}, color, {white.u0, white.v1}};
  DrawQuadNow(quad);
}

void Renderer::RedrawBox(const std::vector<GatheredQuad>& quads, const PixelBox& box, bool mayUseScenery) {
  // An empty clip rectangle would turn clipping off.
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
  const SDL_Rect clip{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
  if (!_cutQuads) SetClip(&clip);
  if (mayUseScenery && !LayersServe(quads, box) && SceneryServes(quads, box, _rest, _redo)) {
    // The copy brings the cleared box and every scenery quad in it at once.
    FlushBatch();
    SDL_RenderCopy(_renderer, _scenery.texture, &clip, &clip);
    ++_drawCalls;
    ++_redrawsFromScenery;
    for (const GatheredQuad* quad : _rest) DrawQuadWithin(*quad, box);
    const std::vector<PixelBox> redo = _redo;  // the calls below reuse _redo
    for (const PixelBox& part : redo) RedrawBox(quads, part, false);
  } else {
    ClearBox(box);
    for (const GatheredQuad& quad : quads) {
      if (quad.box.Overlaps(box)) DrawQuadWithin(quad, box);
    }
  }
  // Under a clip rectangle, its quads go to SDL before it changes.
  if (!_cutQuads) FlushBatch();
}

bool Renderer::LayersServe(const std::vector<GatheredQuad>& quads, const PixelBox& box) const {
  if (!_cutQuads) return false;
  // Every quad in the box from the batch's texture: drawn from the layers,
  // the box costs only the pixels of the scenery quads that a copy of the
  // picture would have brought.
  const SDL_Texture* texture = _batch.vertices.empty() ? nullptr : _batch.texture;
  long long pixels = 0;
  for (const GatheredQuad& quad : quads) {
    if (!quad.box.Overlaps(box)) continue;
    if (texture && quad.texture != texture) return false;
    texture = quad.texture;
    if (!quad.scenery) continue;
    pixels += static_cast<long long>(std::min(quad.box.x1, box.x1) - std::max(quad.box.x0, box.x0)) *
              (std::min(quad.box.y1, box.y1) - std::max(quad.box.y0, box.y0));
    if (pixels > 2 * kTextureChangePixels) return false;
  }
  return true;
}

void Renderer::EndRedraws() {
  FlushBatch();
  if (!_cutQuads) SetClip(nullptr);
}

void Renderer::DrawQuadWithin(const GatheredQuad& quad, const PixelBox& box) {
  const bool inside = quad.box.x0 >= box.x0 && quad.box.y0 >= box.y0 && quad.box.x1 <= box.x1 && quad.box.y1 <= box.y1;
  if (!_cutQuads || inside) {
    DrawQuadNow(quad);
    return;
  }
  SDL_Vertex cut[kMaxClippedCorners];
  const int corners = ClipQuad(quad.vertices,
                               ClipRect{static_cast<float>(box.x0), static_cast<float>(box.y0),
                                        static_cast<float>(box.x1), static_cast<float>(box.y1)},
                               cut);
  if (corners > 0) AddToBatch(quad.texture, cut, corners);
}

void Renderer::DrawQuadNow(const GatheredQuad& quad) { AddToBatch(quad.texture, quad.vertices, 4); }

void Renderer::AddToBatch(SDL_Texture* texture, const SDL_Vertex* vertices, int corners) {
  // Polygons in a row from one texture go to SDL as one call: the triangles
  // of a call are drawn in their order, so the pixels are the same.
  if (!_batch.vertices.empty() && _batch.texture != texture) FlushBatch();
  _batch.texture = texture;
  const int first = static_cast<int>(_batch.vertices.size());
  _batch.vertices.insert(_batch.vertices.end(), vertices, vertices + corners);
  for (int i = 1; i + 1 < corners; ++i) {
    for (const int corner : {0, i, i + 1}) _batch.indices.push_back(first + corner);
  }
}

void Renderer::FlushBatch() {
  if (_batch.vertices.empty()) return;
  ++_drawCalls;
  SDL_RenderGeometry(_renderer, _batch.texture, _batch.vertices.data(), static_cast<int>(_batch.vertices.size()),
                     _batch.indices.data(), static_cast<int>(_batch.indices.size()));
  _batch.vertices.clear();
  _batch.indices.clear();
}

void Renderer::SetClip(const SDL_Rect* clip) {
  FlushBatch();
  SDL_RenderSetClipRect(_renderer, clip);
}

void Renderer::DrawAll(const std::vector<GatheredQuad>& quads) {
  if (_scenery.texture) {
    RedrawBox(quads, {0, 0, _gathering.width, _gathering.height});
    EndRedraws();
    return;
  }
  ClearBox({0, 0, _gathering.width, _gathering.height});
  for (const GatheredQuad& quad : quads) DrawQuadNow(quad);
  FlushBatch();
}

bool Renderer::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) {
    Log::Error(kTag, "screenshot", path, SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (!ok) Log::Error(kTag, "screenshot: cannot read the frame", path, SDL_GetError());
  if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
    Log::Error(kTag, "screenshot: cannot write", path, IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace gemglide
