/*
 * Builds the game's sprites from shapes and rendered text and ties each to a string key.
 * RegisterAll hands Add one lambda per key, which draws through Painter, directly or by way of a
 * helper, or calls one of the Make functions. BlockKey and MarkerKey supply the strings used for
 * registration, so callers that use them too stay in step with it. The lambdas outlive the loops
 * that create them and therefore capture loop values by copy.
 */
#include "engine/ProceduralArt.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>

#include "engine/Assets.h"
#include "engine/Fonts.h"
#include "engine/Painter.h"
#include "engine/Shading.h"
#include "engine/Sprite.h"

namespace gemglide {

namespace {

// Sizes the table in BlockColor and bounds the loop in RegisterAll, so a new colour needs an entry
// there as well.
constexpr int kColors = 5;
constexpr int kMaxLength = 4;
constexpr int kDigitPixels = 96;
constexpr int kLevelUpDigitPixels = 130;
// Added once to each dimension, not per side: the board frame is 8 * 120 + 28 = 988 pixels wide.
constexpr int kFramePad = 28;
// Special kinds, as the board numbers them.
constexpr int kRainbowSpecial = 1;
// These values index the names in MarkerKey and are looped over as a range in RegisterAll, so they
// must stay consecutive and in the same order as those names.
constexpr int kBronzeSpecial = 2;
constexpr int kGoldSpecial = 3;
constexpr int kStoneSpecial = 4;

using shading::Lighten;
using shading::Shade;
using shading::WithAlpha;

const Color kGold = Color::FromBytes(255, 200, 40);
const Color kIce = Color::FromBytes(170, 225, 255, 200);
const Color kPanel = Color::FromBytes(40, 44, 90);

// Paints the whole rectangle in the rim colour, then an opaque panel inset by thickness over it;
// what stays visible around the panel is the rim. The inner corner radius shrinks by half the
// thickness, so a rim of 10 gives 31 inside 36.
std::shared_ptr<Sprite> Frame(const std::string& name, int w, int h, Color rim, float thickness) {
  return Sprite::Create(name, w, h, [=](Sprite& s) {
    Painter p(s);
    p.RoundedRect(0, 0, static_cast<float>(w), static_cast<float>(h), 36, rim, Shade(rim, 0.7f));
    p.RoundedRect(thickness, thickness, w - 2 * thickness, h - 2 * thickness, 36 - thickness / 2,
                  Color::FromBytes(14, 16, 40), Color::FromBytes(22, 24, 56));
  });
}

// The tips reach 0.48 of the size from the centre, which leaves a small margin for the soft edge:
// 1.28 pixels at size 64.
std::shared_ptr<Sprite> Shard(const std::string& name, int size, float alpha) {
  return Sprite::Create(name, size, size, [=](Sprite& s) {
    Painter(s).Star(size / 2.0f, size / 2.0f, size * 0.48f, size * 0.16f, 4, WithAlpha(kIce, alpha));
  });
}

template <typename Fn>
void Add(const std::string& key, Fn fn) {
  Assets::Register<Sprite>(key, std::function<std::shared_ptr<Sprite>()>(fn));
}

}  // namespace

// Colour numbers start at 1, so 1 reads entry 0; 0, negatives and 6 upwards get the default Color.
Color ProceduralArt::BlockColor(int color) {
  // Spread in brightness as well as hue (grey 126, 172, 148, 99, 202), so
  // that they differ for every kind of colour vision, glyphs aside.
  static const std::array<Color, kColors> colors{
      Color::FromBytes(60, 135, 255),   // Blue
      Color::FromBytes(100, 220, 110),  // Green
      Color::FromBytes(240, 95, 180),   // Pink
      Color::FromBytes(215, 50, 45),    // Red
      Color::FromBytes(255, 205, 50),   // Yellow
  };
  return color >= 1 && color <= kColors ? colors[color - 1] : Color{};
}

// A kind outside 1 to 4 falls back to stone, so kind 7 with length 2 gives "Art/Marker/stone_2".
// The length is not checked, and RegisterAll covers only 1 to 4.
std::string ProceduralArt::MarkerKey(int special, int length) {
  static const std::array<const char*, 5> kinds{"", "rainbow", "bronze", "gold", "stone"};
  const char* kind = special >= kRainbowSpecial && special <= kStoneSpecial ? kinds[static_cast<std::size_t>(special)] : "stone";
  return std::string("Art/Marker/") + kind + "_" + std::to_string(length);
}

std::string ProceduralArt::BlockKey(int color, int length) {
  return "Art/Block/" + std::to_string(color) + "_" + std::to_string(length);
}

// Falls back to the empty sprite both when there is no font and when rendering fails. The sprite's
// name holds the text alone, so one digit in several sizes or colours carries the same name.
std::shared_ptr<Sprite> ProceduralArt::MakeDigit(const std::string& text, int pixelSize, Color color) {
  TTF_Font* font = Fonts::Get(pixelSize);
  SDL_Surface* surface = nullptr;
  if (font) {
    // The casts truncate and do not clamp, so channels must lie within 0 to 1; 0.5 becomes 127.
    const SDL_Color c{static_cast<Uint8>(color.r * 255), static_cast<Uint8>(color.g * 255),
                      static_cast<Uint8>(color.b * 255), static_cast<Uint8>(color.a * 255)};
    surface = TTF_RenderUTF8_Blended(font, text.c_str(), c);
  }
  // Without a font the digit is an empty sprite of about the right size.
  if (!surface) return Sprite::Create("digit:" + text, pixelSize / 2, pixelSize);
  return std::make_shared<Sprite>("digit:" + text, surface);
}

void ProceduralArt::RegisterAll() {
  Add("Art/White", [] { return Sprite::Create("Art/White", 1, 1, [](Sprite& s) { Painter(s).Blend(0, 0, Color{}, 1.0f); }); });
  for (int color = 1; color <= kColors; ++color) {
    for (int length = 1; length <= kMaxLength; ++length) {
      Add(BlockKey(color, length), [color, length] { return MakeBlock(color, length); });
    }
  }
  Add("Art/Cell", [] {
    // The inset of 3 leaves a 114 pixel tile, so cells laid edge to edge show a gap of 6 between
    // them.
    return Sprite::Create("Art/Cell", CellPixels, CellPixels, [](Sprite& s) {
      Painter(s).RoundedRect(3, 3, CellPixels - 6, CellPixels - 6, 14, Color::FromBytes(34, 38, 84),
                             Color::FromBytes(28, 31, 70));
    });
  });
  // Frames are drawn at one pixel per layout unit so their rims stay even.
  Add("Art/BoardFrame", [] {
    return Frame("Art/BoardFrame", 8 * CellPixels + kFramePad, 10 * CellPixels + kFramePad, Color::FromBytes(120, 130, 230), 10);
  });
  Add("Art/ReadyFrame", [] {
    return Frame("Art/ReadyFrame", 8 * CellPixels + kFramePad, CellPixels + kFramePad, Color::FromBytes(90, 100, 190), 8);
  });
  Add("Art/Button", [] { return MakeGlossyBox("Art/Button", 360, 140, Color::FromBytes(80, 190, 120)); });
  Add("Art/ProgressBar", [] {
    return Sprite::Create("Art/ProgressBar", 640, 48,
                          [](Sprite& s) { Painter(s).RoundedRect(0, 0, 640, 48, 24, kPanel, Shade(kPanel, 0.8f)); });
  });
  Add("Art/ProgressFill", [] {
    // The fill is 12 pixels smaller than the bar each way, so centred on it a border of 6 shows
    // all round. A radius of half the height makes the ends full semicircles.
    return Sprite::Create("Art/ProgressFill", 628, 36, [](Sprite& s) {
      Painter(s).RoundedRect(0, 0, 628, 36, 18, Color::FromBytes(140, 230, 255), Color::FromBytes(60, 150, 255));
    });
  });
  Add("Art/Star", [] { return Sprite::Create("Art/Star", 128, 128, [](Sprite& s) { Painter(s).Star(64, 64, 60, 26, 5, kGold); }); });
  Add("Art/Spark", [] { return Sprite::Create("Art/Spark", 32, 32, [](Sprite& s) { Painter(s).Circle(16, 16, 14, Color{}); }); });
  for (int d = 0; d <= 9; ++d) {
    const std::string digit = std::to_string(d);
    Add("Art/Digit/" + digit, [digit] { return MakeDigit(digit, kDigitPixels, Color{}); });
    Add("Images3/Eff/ComboScore[" + digit + "]", [digit] { return MakeDigit(digit, kDigitPixels, kGold); });
    // Multiplying before dividing keeps the integer result exact: 96 * 2 / 3 is 64.
    Add("Images3/Eff/ComboScore[" + digit + "_1]", [digit] { return MakeDigit(digit, kDigitPixels * 2 / 3, Color{}); });
    Add("Images3/Eff/LevelUp[" + digit + "]", [digit] { return MakeDigit(digit, kLevelUpDigitPixels, Color{}); });
    Add("Images2/Eff/Combo[combo_" + digit + "]", [digit] { return MakeDigit(digit, kDigitPixels, kGold); });
  }
  // Same size and colour as the "_1" digits, so the sign matches them when set side by side.
  Add("Images3/Eff/ComboScore[x_1]", [] { return MakeDigit("x", kDigitPixels * 2 / 3, Color{}); });
  for (int n = 1; n <= kMaxLength; ++n) {
    const std::string len = std::to_string(n);
    Add("Images3/Eff/BlockSpecial[block_bronze_" + len + "]", [n] { return MakeSpecialBlock(kBronzeSpecial, n); });
    Add("Images3/Eff/BlockSpecial[block_gold_" + len + "]", [n] { return MakeSpecialBlock(kGoldSpecial, n); });
    Add("Images3/Eff/BlockSpecialMat/zhezhao" + len, [n] { return MakeGoldShine(n); });
    Add("Images3/IceBlock/IceEffSprite[ice_" + len + "]", [n] { return MakeIceOverlay(n); });
    // Bronze and gold are drawn by the same maker as the effect keys above, so a change to
    // MakeSpecialBlock shows under both names.
    for (int special = kRainbowSpecial; special <= kStoneSpecial; ++special) {
      Add(MarkerKey(special, n), [special, n] { return MakeSpecialBlock(special, n); });
    }
    Add("Art/Ice_" + len, [n] { return MakeIceOverlay(n); });
  }
  Add("Art/Arrow", [] {
    return Sprite::Create("Art/Arrow", 96, 128, [](Sprite& s) {
      Painter p(s);
      p.RoundedRect(32, 48, 32, 80, 10, Color{}, Lighten(kGold, 0.4f));
      // Each row widens by 0.85 pixels a side around x = 48. The last row, 55, has a half width of
      // 46.75 and covers x 1 to 94, just inside the 96 pixel sprite; rows 48 to 55 overlap the top
      // of the shaft.
      for (int row = 0; row < 56; ++row) {  // the head: a triangle pointing up
        const float half = row * 0.85f;
        for (int x = static_cast<int>(48 - half); x <= static_cast<int>(48 + half); ++x) p.Blend(x, row, Color{}, 1.0f);
      }
    });
  });
  Add("Images3/Ice_K", [] { return Shard("Images3/Ice_K", 64, 0.9f); });
  Add("Images3/Ice_K2", [] { return Shard("Images3/Ice_K2", 40, 0.8f); });
  Add("Images3/Ice_K3", [] { return Shard("Images3/Ice_K3", 24, 0.7f); });
  Add("Images3/Ice_ster", [] { return Shard("Images3/Ice_ster", 96, 1.0f); });
  RegisterSkeletons();
}

}  // namespace gemglide
