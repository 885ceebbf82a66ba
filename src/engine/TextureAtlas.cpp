/*
 * Packs sprites' pixels into shared page textures and hands back the texture and coordinates to
 * draw each from. Place looks a sprite up by its version; a new one is given room by Allocate,
 * then Upload copies it there through the staging buffer that BorderedPixels fills. When no page
 * has room, Place only marks a restart, and the next BeginFrame forgets every placement and
 * empties the packers. Coordinates handed out before a restart must not be used after it, since
 * other sprites may then overwrite those pixels.
 */
#include "engine/TextureAtlas.h"

#include <SDL.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>

#include "data/Log.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {
const char* const kTag = "TextureAtlas-------";
// The border of repeated edge pixels around each picture.
constexpr int kBorder = 1;
constexpr int kBytesPerPixel = 4;
}  // namespace

// The packer keeps pointers into nodes and into itself, so a Page must stay at one address once
// initialised. _pages holds it by unique_ptr, so growing that vector moves only pointers.
struct TextureAtlas::Page {
  SDL_Texture* texture = nullptr;
  stbrp_context packer{};
  std::vector<stbrp_node> nodes;
};

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSide, int maxPages)
    : _renderer(renderer), _pageSide(pageSide), _maxPages(maxPages) {
  // Some phones' GL cannot make textures this large (0: no limit).
  SDL_RendererInfo info{};
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    const int largest = std::min(info.max_texture_width, info.max_texture_height);
    if (largest > 0) _pageSide = std::min(_pageSide, largest);
  }
}

TextureAtlas::~TextureAtlas() {
  for (const auto& page : _pages) {
    if (page->texture) SDL_DestroyTexture(page->texture);
  }
}

void TextureAtlas::BeginFrame() {
  if (!_restartDue) return;
  _restartDue = false;
  ++_restarts;
  _placed.clear();
  for (const auto& page : _pages) {
    // Only the record of used room is reset; the texture keeps its old pixels until new sprites
    // overwrite them.
    stbrp_init_target(&page->packer, _pageSide, _pageSide, page->nodes.data(), static_cast<int>(page->nodes.size()));
  }
  Log::Info(kTag, "the pages were full; packing again from the start");
}

std::optional<TextureAtlas::Placement> TextureAtlas::Place(const Sprite& sprite) {
  if (sprite.ChangesOften()) return std::nullopt;
  const int w = sprite.Width(), h = sprite.Height();
  // What can never fit keeps its own texture, rather than filling the atlas
  // and starting it over, frame after frame.
  const int largest = std::min(kLargestPackedSide, _pageSide - 2 * kBorder);
  // With 2048-pixel pages the limit is 512; with 256-pixel pages it is 254, which leaves room for
  // the border.
  if (w <= 0 || h <= 0 || w > largest || h > largest) return std::nullopt;
  if (const auto found = _placed.find(sprite.Version()); found != _placed.end()) {
    if (!found->second.texture) return std::nullopt;  // its upload failed
    return found->second;
  }
  // Sprites already placed were answered above; new ones are not packed until BeginFrame has
  // emptied the pages.
  if (_restartDue) return std::nullopt;
  Page* page = nullptr;
  int x = 0, y = 0;
  if (!Allocate(w + 2 * kBorder, h + 2 * kBorder, page, x, y)) {
    _restartDue = true;
    return std::nullopt;
  }
  if (!Upload(sprite, *page, x, y)) {
    // An empty placement remembers the failure, so the upload is not tried again on every call;
    // its room stays taken until a restart clears both.
    _placed.emplace(sprite.Version(), Placement{});
    return std::nullopt;
  }
  const float side = static_cast<float>(_pageSide);
  // The coordinates leave out the border: a sprite 30 pixels wide, packed at x = 0 in a 2048-pixel
  // page, takes 32 pixels and gets u from 1/2048 to 31/2048.
  const Placement placed{page->texture, (x + kBorder) / side, (y + kBorder) / side, (x + kBorder + w) / side,
                         (y + kBorder + h) / side};
  _placed.emplace(sprite.Version(), placed);
  return placed;
}

bool TextureAtlas::Allocate(int w, int h, Page*& page, int& x, int& y) {
  if (w > _pageSide || h > _pageSide) return false;
  stbrp_rect rect{};
  rect.w = w;
  rect.h = h;
  for (const auto& candidate : _pages) {
    if (stbrp_pack_rects(&candidate->packer, &rect, 1) && rect.was_packed) {
      page = candidate.get();
      x = rect.x;
      y = rect.y;
      return true;
    }
  }
  if (static_cast<int>(_pages.size()) >= _maxPages) return false;
  auto fresh = std::make_unique<Page>();
  fresh->texture =
      SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _pageSide, _pageSide);
  if (!fresh->texture) {
    Log::Warning(kTag, "cannot make a page; sprites keep their own textures", SDL_GetError());
    // Lowering the limit to the pages at hand stops further attempts to create one.
    _maxPages = static_cast<int>(_pages.size());
    return false;
  }
  SDL_SetTextureBlendMode(fresh->texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(fresh->texture, SDL_ScaleModeLinear);
  // With one node per pixel of page width the packer cannot run out of nodes.
  fresh->nodes.resize(static_cast<std::size_t>(_pageSide));
  stbrp_init_target(&fresh->packer, _pageSide, _pageSide, fresh->nodes.data(), _pageSide);
  _pages.push_back(std::move(fresh));
  if (!stbrp_pack_rects(&_pages.back()->packer, &rect, 1) || !rect.was_packed) return false;
  page = _pages.back().get();
  x = rect.x;
  y = rect.y;
  return true;
}

bool TextureAtlas::BorderedPixels(const Sprite& sprite, std::vector<std::uint8_t>& out) {
  const int w = sprite.Width(), h = sprite.Height();
  if (w <= 0 || h <= 0) return false;
  const int paddedW = w + 2 * kBorder, paddedH = h + 2 * kBorder;
  const std::size_t pitch = static_cast<std::size_t>(paddedW) * kBytesPerPixel;
  out.resize(pitch * static_cast<std::size_t>(paddedH));
  // Each padded row is the sprite's row (the nearest one for the border
  // rows), with its first and last pixel repeated on either side.
  for (int row = 0; row < paddedH; ++row) {
    // For h = 3 the padded rows 0 to 4 read sprite rows 0, 0, 1, 2, 2.
    const std::uint8_t* source = sprite.RowRGBA(std::clamp(row - kBorder, 0, h - 1));
    if (!source) return false;
    std::uint8_t* line = out.data() + pitch * static_cast<std::size_t>(row);
    std::memcpy(line + kBorder * kBytesPerPixel, source, static_cast<std::size_t>(w) * kBytesPerPixel);
    for (int b = 0; b < kBorder; ++b) {
      std::memcpy(line + b * kBytesPerPixel, source, kBytesPerPixel);
      std::memcpy(line + (kBorder + w + b) * kBytesPerPixel, source + (w - 1) * kBytesPerPixel, kBytesPerPixel);
    }
  }
  return true;
}

bool TextureAtlas::Upload(const Sprite& sprite, const Page& page, int x, int y) {
  if (!BorderedPixels(sprite, _staging)) return false;
  const int paddedW = sprite.Width() + 2 * kBorder, paddedH = sprite.Height() + 2 * kBorder;
  const SDL_Rect area{x, y, paddedW, paddedH};
  if (SDL_UpdateTexture(page.texture, &area, _staging.data(), paddedW * kBytesPerPixel) != 0) {
    Log::Warning(kTag, "cannot upload", sprite.Name(), SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace gemglide
