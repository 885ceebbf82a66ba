#include "engine/SurfaceRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace gemglide {

namespace {

// Texel coordinates are stepped along a row in fixed point with this many
// fraction bits; the bilinear weights use the top 8 of them (0 to 256).
constexpr int kFractionBits = 16;
constexpr float kFixedOne = static_cast<float>(1 << kFractionBits);
constexpr int kWeightShift = kFractionBits - 8;
constexpr std::uint32_t kWeightOne = 256;
constexpr std::uint32_t kEvenBytes = 0x00ff00ffu;

std::uint32_t ToByte(float v) { return static_cast<std::uint32_t>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : v * 255.0f + 0.5f); }

// Mix of two packed 8-bit RGBA pixels, w from 0 (all a) to 256 (all b); two
// channels at a time in the halves of a 32-bit word.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t iw = kWeightOne - w;
  const std::uint32_t even = (((a & kEvenBytes) * iw + (b & kEvenBytes) * w) >> 8) & kEvenBytes;
  const std::uint32_t odd = (((a >> 8) & kEvenBytes) * iw + ((b >> 8) & kEvenBytes) * w) & ~kEvenBytes;
  return even | odd;
}

// The texel at fixed-point (x, y), measured so that integer values are texel
// centres, interpolated between its four neighbours; the edges repeat outwards.
std::uint32_t SampleBilinear(const SDL_Surface* texture, std::int32_t x, std::int32_t y) {
  const int ix = x >> kFractionBits, iy = y >> kFractionBits;
  const std::uint32_t wx = (static_cast<std::uint32_t>(x) >> kWeightShift) & 0xffu;
  const std::uint32_t wy = (static_cast<std::uint32_t>(y) >> kWeightShift) & 0xffu;
  const int x0 = std::clamp(ix, 0, texture->w - 1), x1 = std::clamp(ix + 1, 0, texture->w - 1);
  const int y0 = std::clamp(iy, 0, texture->h - 1), y1 = std::clamp(iy + 1, 0, texture->h - 1);
  const auto* base = static_cast<const std::uint8_t*>(texture->pixels);
  const auto* row0 = reinterpret_cast<const std::uint32_t*>(base + y0 * texture->pitch);
  const auto* row1 = reinterpret_cast<const std::uint32_t*>(base + y1 * texture->pitch);
  return Mix(Mix(row0[x0], row0[x1], wx), Mix(row1[x0], row1[x1], wx), wy);
}

// x / 255 for each 16-bit half of x (each at most 255 * 255), rounded.
std::uint32_t DivideBy255(std::uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & kEvenBytes)) >> 8) & kEvenBytes;
}

// The packed pixel with its channels multiplied by the tint's (tint packed
// the same way).
std::uint32_t Modulate(std::uint32_t texel, std::uint32_t tint) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t channel = ((texel >> shift) & 0xffu) * ((tint >> shift) & 0xffu);
    out |= ((channel + 1 + (channel >> 8)) >> 8) << shift;
  }
  return out;
}

// Source over destination with straight alpha, as SDL_BLENDMODE_BLEND does:
// colour = src * a + dst * (1 - a), alpha = a + dstAlpha * (1 - a). Treating
// the source's alpha byte as 255 gives the second from the first formula.
void BlendOver(std::uint32_t* dst, std::uint32_t src) {
  const std::uint32_t a = src >> 24, inv = 255 - a;
  src |= 0xff000000u;
  const std::uint32_t d = *dst;
  const std::uint32_t even = DivideBy255((src & kEvenBytes) * a + (d & kEvenBytes) * inv);
  const std::uint32_t odd = DivideBy255(((src >> 8) & kEvenBytes) * a + ((d >> 8) & kEvenBytes) * inv);
  *dst = even | (odd << 8);
}

// The range [lo, hi) of x for which 0 <= start + step * x < 1, intersected
// with the range given.
void ClipSpan(float start, float step, float& lo, float& hi) {
  if (std::fabs(step) < 1e-12f) {
    if (start < 0.0f || start >= 1.0f) hi = lo;
    return;
  }
  float a = (0.0f - start) / step, b = (1.0f - start) / step;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

// One pixel row of an axis-aligned quad; x and y are fixed-point texel
// coordinates. The texture row pair it samples is mixed and tinted once, into
// scratch.
void DrawAlignedSpan(const SDL_Surface* texture, std::uint32_t tint, std::uint32_t* dst, int count, std::int32_t x,
                     std::int32_t stepX, std::int32_t y, std::vector<std::uint32_t>& scratch) {
  // The texel columns the span reads, clamped to the texture.
  const std::int32_t xLast = x + stepX * (count - 1);
  const int lo = std::clamp(std::min(x, xLast) >> kFractionBits, 0, texture->w - 1);
  const int hi = std::clamp((std::max(x, xLast) >> kFractionBits) + 1, 0, texture->w - 1);
  const int iy = y >> kFractionBits;
  const std::uint32_t wy = (static_cast<std::uint32_t>(y) >> kWeightShift) & 0xffu;
  const int y0 = std::clamp(iy, 0, texture->h - 1), y1 = std::clamp(iy + 1, 0, texture->h - 1);
  const auto* base = static_cast<const std::uint8_t*>(texture->pixels);
  const auto* row0 = reinterpret_cast<const std::uint32_t*>(base + y0 * texture->pitch);
  const auto* row1 = reinterpret_cast<const std::uint32_t*>(base + y1 * texture->pitch);
  scratch.resize(static_cast<std::size_t>(texture->w));
  for (int i = lo; i <= hi; ++i) scratch[i] = Modulate(Mix(row0[i], row1[i], wy), tint);
  const int last = texture->w - 1;
  const std::uint32_t* mixed = scratch.data();
  for (int i = 0; i < count; ++i, ++dst, x += stepX) {
    const int ix = x >> kFractionBits;
    const std::uint32_t wx = (static_cast<std::uint32_t>(x) >> kWeightShift) & 0xffu;
    const std::uint32_t left = mixed[std::clamp(ix, 0, last)], right = mixed[std::clamp(ix + 1, 0, last)];
    if (((left | right) >> 24) == 0) continue;
    const std::uint32_t src = Mix(left, right, wx);
    if ((src >> 24) != 0) BlendOver(dst, src);
  }
}

}  // namespace

SurfaceRasterizer::Command SurfaceRasterizer::Prepare(const SDL_Surface* texture, const Affine& toPixels, const Quad& q,
                                                      Color color) const {
  Command command{texture, toPixels, q, color, -1, -1};
  if (!_target || color.a <= 0.0f || q.x1 == q.x0 || q.y1 == q.y0) return command;
  if (std::fabs(toPixels.a * toPixels.d - toPixels.b * toPixels.c) < 1e-12f) return command;  // no area
  // The pixel rows and columns the quad can touch, clipped to the surface.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Vec2 corner : {Vec2{q.x0, q.y0}, Vec2{q.x1, q.y0}, Vec2{q.x1, q.y1}, Vec2{q.x0, q.y1}}) {
    const Vec2 p = toPixels.Apply(corner);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  if (maxX < 0.0f || minX > static_cast<float>(_target->w) || ToByte(color.a) == 0) return command;
  const int rowFirst = std::max(0, static_cast<int>(std::floor(minY)));
  const int rowLast = std::min(_target->h - 1, static_cast<int>(std::ceil(maxY)));
  if (rowFirst <= rowLast) command.rowFirst = rowFirst, command.rowLast = rowLast;
  return command;
}

void SurfaceRasterizer::Draw(const SDL_Surface* texture, const Affine& toPixels, const Quad& quad, Color color) {
  const Command command = Prepare(texture, toPixels, quad, color);
  if (command.rowFirst >= 0) DrawRows(command, command.rowFirst, command.rowLast + 1, _scratch);
}

void SurfaceRasterizer::DrawRows(const Command& command, int rowBegin, int rowEnd, std::vector<std::uint32_t>& scratch) {
  const SDL_Surface* texture = command.texture;
  const Quad& q = command.quad;
  const Color color = command.color;
  // From a pixel to the quad's own coordinates s, t (0 to 1 across it).
  const Affine toQuad = Affine::Scale({1.0f / (q.x1 - q.x0), 1.0f / (q.y1 - q.y0)}) *
                        Affine::Translate({-q.x0, -q.y0}) * command.toPixels.Inverse();
  const int rowFirst = std::max(rowBegin, command.rowFirst), rowLast = std::min(rowEnd - 1, command.rowLast);
  const float colFirst = 0.0f, colEnd = static_cast<float>(_target->w);
  const std::uint32_t tint = ToByte(color.r) | ToByte(color.g) << 8 | ToByte(color.b) << 16 | ToByte(color.a) << 24;
  static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "RGBA32 pixels are read as little-endian words");
  const float texW = texture ? static_cast<float>(texture->w) : 0.0f;
  const float texH = texture ? static_cast<float>(texture->h) : 0.0f;
  auto* pixels = static_cast<std::uint8_t*>(_target->pixels);
  // Axis-aligned quads (nearly all of them) sample one texture row pair per pixel row.
  const bool axisAligned = texture && toQuad.b == 0.0f;

  for (int row = rowFirst; row <= rowLast; ++row) {
    // s and t at the centre of column 0 of this row, and their change per column.
    const float cy = row + 0.5f;
    const float s0 = toQuad.c * cy + toQuad.tx + toQuad.a * 0.5f, t0 = toQuad.d * cy + toQuad.ty + toQuad.b * 0.5f;
    float lo = colFirst, hi = colEnd;
    ClipSpan(s0, toQuad.a, lo, hi);
    ClipSpan(t0, toQuad.b, lo, hi);
    if (lo >= hi) continue;
    // Columns whose centre (col + 0.5) falls in [lo, hi): centres are at integer x here.
    const int first = static_cast<int>(std::ceil(lo));
    int end = static_cast<int>(std::ceil(hi));
    end = std::min(end, _target->w);
    auto* dst = reinterpret_cast<std::uint32_t*>(pixels + row * _target->pitch) + first;
    if (!texture) {
      for (int col = first; col < end; ++col) BlendOver(dst++, tint);
      continue;
    }
    // Texel coordinates (texel centres at whole numbers) at the first column and per column.
    const float s = s0 + toQuad.a * first, t = t0 + toQuad.b * first;
    const float du = (q.u1 - q.u0) * texW, dv = (q.v1 - q.v0) * texH;
    auto x = static_cast<std::int32_t>(std::lround(((q.u0 + (q.u1 - q.u0) * s) * texW - 0.5f) * kFixedOne));
    auto y = static_cast<std::int32_t>(std::lround(((q.v0 + (q.v1 - q.v0) * t) * texH - 0.5f) * kFixedOne));
    const auto stepX = static_cast<std::int32_t>(std::lround(du * toQuad.a * kFixedOne));
    const auto stepY = static_cast<std::int32_t>(std::lround(dv * toQuad.b * kFixedOne));
    if (axisAligned) {
      DrawAlignedSpan(texture, tint, dst, end - first, x, stepX, y, scratch);
      continue;
    }
    for (int col = first; col < end; ++col, ++dst, x += stepX, y += stepY) {
      const std::uint32_t texel = SampleBilinear(texture, x, y);
      if ((texel >> 24) == 0) continue;
      const std::uint32_t src = Modulate(texel, tint);
      if ((src >> 24) != 0) BlendOver(dst, src);
    }
  }
}

}  // namespace gemglide

namespace gemglide {

namespace {

// Rows per band of Flush: small enough that bands spread the work of a frame
// whose effects gather in a few places, large enough that each band's pass
// over the queue costs little.
constexpr int kBandRows = 32;
// At most this many threads draw a frame (the caller and its helpers).
constexpr unsigned kMaxThreads = 8;

}  // namespace

// Helper threads that wait for a frame to draw, take bands from a shared
// counter until none is left, and report back.
class SurfaceRasterizer::Workers {
 public:
  explicit Workers(SurfaceRasterizer& owner) : _owner(owner) {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    for (unsigned i = 1; i < threads; ++i) _threads.emplace_back([this] { Serve(); });
  }
  ~Workers() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
  }

  // Draws bands 0 to bands - 1 on this thread and the helpers; returns when all are drawn.
  void Run(int bands) {
    {
      std::lock_guard lock(_mutex);
      _bands = bands;
      _next = 0;
      _busy = static_cast<int>(_threads.size());
      ++_generation;
    }
    _wake.notify_all();
    TakeBands(_owner._scratch);
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _busy == 0; });
  }

 private:
  void Serve() {
    std::vector<std::uint32_t> scratch;
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [&] { return _stopping || _generation != seen; });
        if (_stopping) return;
        seen = _generation;
      }
      TakeBands(scratch);
      std::lock_guard lock(_mutex);
      if (--_busy == 0) _idle.notify_one();
    }
  }
  void TakeBands(std::vector<std::uint32_t>& scratch) {
    for (int band = _next.fetch_add(1); band < _bands; band = _next.fetch_add(1)) _owner.DrawBand(band, scratch);
  }

  SurfaceRasterizer& _owner;
  std::vector<std::thread> _threads;
  std::mutex _mutex;
  std::condition_variable _wake, _idle;
  std::atomic<int> _next{0};
  int _bands = 0;
  int _busy = 0;
  std::uint64_t _generation = 0;
  bool _stopping = false;
};

SurfaceRasterizer::SurfaceRasterizer(SDL_Surface* target) : _target(target) {}

SurfaceRasterizer::~SurfaceRasterizer() = default;

void SurfaceRasterizer::Queue(const SDL_Surface* texture, const Affine& toPixels, const Quad& quad, Color color) {
  Command command = Prepare(texture, toPixels, quad, color);
  if (command.rowFirst >= 0) _queue.push_back(command);
}

void SurfaceRasterizer::QueueClear(std::uint32_t background, const SDL_Rect& rect, std::uint32_t foreground) {
  _queue.clear();
  _clear = Clear{background, foreground, std::max(rect.x, 0), std::max(rect.y, 0), std::min(rect.x + rect.w, _target->w),
                 std::min(rect.y + rect.h, _target->h)};
}

void SurfaceRasterizer::DrawBand(int band, std::vector<std::uint32_t>& scratch) {
  const int rowBegin = band * kBandRows, rowEnd = std::min(_target->h, rowBegin + kBandRows);
  if (_clear) {
    // Filled band by band, while the rows are in this core's cache for the quads.
    for (int row = rowBegin; row < rowEnd; ++row) {
      auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(_target->pixels) + row * _target->pitch);
      const bool inside = row >= _clear->y0 && row < _clear->y1 && _clear->x0 < _clear->x1;
      std::fill(line, line + (inside ? _clear->x0 : _target->w), _clear->background);
      if (!inside) continue;
      std::fill(line + _clear->x0, line + _clear->x1, _clear->foreground);
      std::fill(line + _clear->x1, line + _target->w, _clear->background);
    }
  }
  for (const Command& command : _queue) {
    if (command.rowLast >= rowBegin && command.rowFirst < rowEnd) DrawRows(command, rowBegin, rowEnd, scratch);
  }
}

void SurfaceRasterizer::Flush() {
  if (_target && (_clear || !_queue.empty())) {
    if (!_workers) _workers = std::make_unique<Workers>(*this);
    _workers->Run((_target->h + kBandRows - 1) / kBandRows);
  }
  _queue.clear();
  _clear.reset();
}

}  // namespace gemglide
