// What a player sees of the blocks, on real frames: a board holding every
// colour, every special block and frozen blocks, drawn by the headless
// renderer at the window's default 540 x 960 and read back as grey. Every
// kind of block must stand apart from every other without colour: by its
// brightness or by the pattern inside its cell.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Renderer.h"
#include "engine/Viewport.h"

namespace gemglide::testing {
namespace {

constexpr int kWidth = 540, kHeight = 960;
// Grey levels (0-255) by which two kinds must differ in one of the two measures.
constexpr double kClearly = 12.0;

struct Kind {
  std::string name;
  int pos, length, color, special;
  bool frozen;
};

// The grey inside the first cell of a block: the mean brightness of the
// cell (inside its rim), and the pattern of the cell's middle, where the
// glyphs and emblems are (each pixel's difference from that part's mean).
struct Patch {
  double mean = 0.0;
  std::vector<double> pattern;
};

class SpecialArtTest : public EffectsTest {
 protected:
  // Draws the scene into a PNG and reads it back as 32-bit pixels.
  SDL_Surface* DrawFrame(HeadlessPlatform& platform, const std::string& path) {
    Renderer& renderer = platform.GetRenderer();
    renderer.BeginFrame();
    Scene::Draw(renderer);
    renderer.EndFrame(true);
    EXPECT_TRUE(renderer.SaveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
  }

  // The inner part of a cell in screen pixels: the canvas is 1080 x 1920
  // around the centre, shown at half size.
  static Patch CellPatch(SDL_Surface* frame, int pos) {
    const float scale = static_cast<float>(kWidth) / Viewport::CanvasWidth;
    const float left = Constant::BlockGroupEdgeLeft + Blocks::GetLieByPos(pos) * Constant::BlockWidth;
    const float bottom = Constant::BlockGroupEdgeBottom + Blocks::GetHangByPos(pos) * Constant::BlockHeight;
    const int cell = static_cast<int>(Constant::BlockWidth * scale);
    const int x0 = static_cast<int>(kWidth / 2 + left * scale);
    const int y0 = static_cast<int>(kHeight / 2 - (bottom + Constant::BlockHeight) * scale);
    const auto grey = [frame](int x, int y) {
      const Uint8* p = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4;
      return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    };
    Patch patch;
    const auto region = [&](int inset, auto each) {
      for (int y = y0 + inset; y < y0 + cell - inset; ++y) {
        for (int x = x0 + inset; x < x0 + cell - inset; ++x) each(grey(x, y));
      }
    };
    int count = 0;
    region(cell / 8, [&](double g) {
      patch.mean += g;
      ++count;
    });
    patch.mean /= count;
    std::vector<double> middle;
    region(cell / 4, [&](double g) { middle.push_back(g); });
    double middleMean = 0.0;
    for (double g : middle) middleMean += g;
    middleMean /= static_cast<double>(middle.size());
    for (double g : middle) patch.pattern.push_back(g - middleMean);
    return patch;
  }

  static double PatternDifference(const Patch& a, const Patch& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.pattern.size(); ++i) sum += std::fabs(a.pattern[i] - b.pattern[i]);
    return sum / static_cast<double>(a.pattern.size());
  }
};

TEST_F(SpecialArtTest, EveryColourAndEverySpecialStaysApartInGrey) {
  Constant::SpecialRainbowSwitch = Constant::StoneSwitch = true;
  HeadlessPlatform platform(kWidth, kHeight);
  MakeController();
  // Two-cell blocks; the specials and the frozen ones share colours with
  // plain blocks, so each is also compared with a plain block of its colour.
  const std::vector<Kind> kinds{
      {"blue", 0, 2, 1, 0, false},          {"green", 2, 2, 2, 0, false},       {"pink", 4, 2, 3, 0, false},
      {"red", 6, 2, 4, 0, false},           {"yellow", 8, 2, 5, 0, false},      {"rainbow", 10, 2, 5, 1, false},
      {"bronze", 12, 2, 5, 2, false},       {"gold", 14, 2, 5, 3, false},       {"stone", 16, 2, 4, 4, false},
      {"frozen blue", 18, 2, 1, 0, true},   {"frozen yellow", 20, 2, 5, 0, true}, {"frozen red", 22, 2, 4, 0, true},
  };
  for (const Kind& k : kinds) {
    BlockItem& item = AddBlock(k.length, k.color, k.pos, k.special);
    if (k.special != 0) controller->AddSpecialEff(&item, k.special, true);
    if (k.frozen) controller->AddIceEff(&item, false);
  }
  Seconds(1.0f);  // the pictures load, the markers settle
  const std::string path = ::testing::TempDir() + "special_blocks.png";
  SDL_Surface* frame = DrawFrame(platform, path);
  ASSERT_NE(frame, nullptr) << path;
  std::vector<Patch> patches;
  for (const Kind& k : kinds) patches.push_back(CellPatch(frame, k.pos));
  SDL_FreeSurface(frame);

  std::ostringstream table;
  for (std::size_t a = 0; a < kinds.size(); ++a) {
    for (std::size_t b = a + 1; b < kinds.size(); ++b) {
      const double mean = std::fabs(patches[a].mean - patches[b].mean);
      const double pattern = PatternDifference(patches[a], patches[b]);
      if (std::max(mean, pattern) < kClearly) {
        table << kinds[a].name << " / " << kinds[b].name << ": brightness " << mean << ", pattern " << pattern << "\n";
      }
    }
  }
  EXPECT_TRUE(table.str().empty()) << "kinds that look alike in grey (frame: " << path << "):\n" << table.str();
}

// A block's picture comes from the asset loader a frame after the item is
// made; until then the cell must look empty, not like a plain white box.
TEST_F(SpecialArtTest, ABlockShowsNothingUntilItsPictureArrives) {
  HeadlessPlatform platform(kWidth, kHeight);
  MakeController();
  const std::string path = ::testing::TempDir() + "block_picture_arriving.png";
  SDL_Surface* empty = DrawFrame(platform, path);
  ASSERT_NE(empty, nullptr) << path;
  const Patch before = CellPatch(empty, 0);
  SDL_FreeSurface(empty);

  AddBlock(3, 2, 0);
  SDL_Surface* waiting = DrawFrame(platform, path);
  ASSERT_NE(waiting, nullptr) << path;
  EXPECT_NEAR(CellPatch(waiting, 0).mean, before.mean, 1.0) << "drawn before its picture arrived: " << path;
  SDL_FreeSurface(waiting);

  Frames(1);  // the picture arrives
  SDL_Surface* shown = DrawFrame(platform, path);
  ASSERT_NE(shown, nullptr) << path;
  EXPECT_GT(std::fabs(CellPatch(shown, 0).mean - before.mean), kClearly) << path;
  SDL_FreeSurface(shown);
}

}  // namespace
}  // namespace gemglide::testing
