/*
 * Checks the generated sound effects by measuring their samples instead of comparing them with
 * stored recordings. Small helpers turn a clip into loudness, a rough pitch and a likeness to
 * another clip, and the tests set bounds on those numbers for the named recipes. The last test
 * covers the bank that builds clips from the recipes on demand and keeps them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "audio/SoundBank.h"
#include "audio/SoundRecipes.h"
#include "audio/SoundSynth.h"

namespace gemglide {
namespace {

constexpr double kFullScale = 32767.0;

// Gives the largest sample magnitude as a share of full scale. Working in int lets -32768 become
// 32768, so the result can lie a hair above 1; an empty clip gives 0.
double Peak(const AudioClip& clip) {
  int peak = 0;
  for (auto s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / kFullScale;
}

// Sign changes per second: a rough measure of how high a sound is.
double CrossingRate(const AudioClip& clip) {
  int crossings = 0;
  for (std::size_t i = 1; i < clip.samples.size(); ++i) {
    // Zero counts as positive, so a run of zeros adds nothing, and a step from -5 to 0 is one
    // crossing.
    crossings += (clip.samples[i] >= 0) != (clip.samples[i - 1] >= 0);
  }
  return crossings / clip.Length();
}

// Zero-lag correlation of two clips, 1 for the same shape.
double Similarity(const AudioClip& a, const AudioClip& b) {
  // Only the part both clips have is compared, so a short clip is measured against the opening of
  // a longer one.
  const std::size_t n = std::min(a.samples.size(), b.samples.size());
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += double(a.samples[i]) * b.samples[i];
    aa += double(a.samples[i]) * a.samples[i];
    bb += double(b.samples[i]) * b.samples[i];
  }
  // Dividing by both energies takes loudness out: {1, 2} and {2, 4} give 10 / sqrt(5 * 20) = 1. A
  // silent part would divide by zero and is reported as 0, unlike anything.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

TEST(SoundRecipesTest, EverySoundTheGamePlaysHasAClip) {
  const std::set<std::string> played = {
      "bg",      "sound_ButtonDown", "userMove", "blockUp",  "clear_1",   "clear_2",  "clear_3",   "clear_4",
      "clear_5", "clear_6",          "frozen",   "toStone",  "thunder",   "wind",     "levelUp",   "newBest",
      "newRecord", "numChange",      "gameOver", "countDown", "laugh",    "ok"};
  const auto& names = SoundRecipes::Names();
  // Comparing as sets ignores the order of the names but fails on a missing or an extra one, so a
  // new recipe has to be added to this list too.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), played);
  EXPECT_EQ(names.front(), "bg");
  EXPECT_FALSE(SoundRecipes::Make("clear_7"));
  EXPECT_FALSE(SoundRecipes::Has("Prefabs_Scene3/ComboEff"));
}

TEST(SoundRecipesTest, ClipsAreAudibleUnclippedAndEndCleanly) {
  for (const auto& name : SoundRecipes::Names()) {
    SCOPED_TRACE(name);
    const auto clip = SoundRecipes::Make(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(Peak(*clip), 0.3);
    EXPECT_LT(Peak(*clip), 0.95);
    // A loop has no end to fade out, so the limits on length and on the final sample apply to
    // one-shots only.
    if (SoundRecipes::Loops(name)) continue;
    EXPECT_LT(clip->Length(), 2.0);
    EXPECT_EQ(clip->samples.back(), 0);  // no click at the end
  }
}

TEST(SoundRecipesTest, SilentClipsKeepTheirLengthsOnly) {
  for (const std::string& name : {std::string("bg"), std::string("clear_3"), std::string("countDown")}) {
    const auto heard = SoundRecipes::Make(name);
    // The silent setting belongs to the class and not to one builder, so it must be switched back
    // right after use; otherwise later clips in the same process would be silent as well. The
    // audible clip is made first for the same reason.
    synth::ClipBuilder::SetSilent(true);
    const auto silent = SoundRecipes::Make(name);
    synth::ClipBuilder::SetSilent(false);
    ASSERT_TRUE(heard && silent) << name;
    EXPECT_EQ(silent->samples.size(), heard->samples.size()) << name;
    EXPECT_EQ(Peak(*silent), 0.0) << name;
  }
}

TEST(SoundRecipesTest, ClicksAreShort) {
  for (const char* name : {"userMove", "sound_ButtonDown", "numChange"}) {
    SCOPED_TRACE(name);
    EXPECT_LT(SoundRecipes::Make(name)->Length(), 0.1);
  }
}

TEST(SoundRecipesTest, ClearSoundsRiseFromOneToSix) {
  double previous = 0.0;
  for (int pass = 1; pass <= 6; ++pass) {
    // Each rate must be strictly above the one before, and the start value of 0 means the first
    // clip has to cross zero at least once.
    const double rate = CrossingRate(*SoundRecipes::Make("clear_" + std::to_string(pass)));
    EXPECT_GT(rate, previous) << "clear_" << pass;
    previous = rate;
  }
}

TEST(SoundRecipesTest, NoTwoSoundsAreAlike) {
  std::vector<AudioClip> clips;
  for (const auto& name : SoundRecipes::Names()) clips.push_back(*SoundRecipes::Make(name));
  for (std::size_t i = 0; i < clips.size(); ++i) {
    // Starting at i + 1 visits each pair once and never compares a clip with itself, which would
    // give 1. A clip in opposite phase gives a negative value and passes.
    for (std::size_t j = i + 1; j < clips.size(); ++j) {
      EXPECT_LT(Similarity(clips[i], clips[j]), 0.9) << clips[i].name << " and " << clips[j].name;
    }
  }
}

TEST(SoundRecipesTest, TheMusicLoopJoinsWithoutASeam) {
  ASSERT_TRUE(SoundRecipes::Loops("bg"));
  const auto bg = SoundRecipes::Make("bg");
  EXPECT_GT(bg->Length(), 8.0);
  // The jump from the last sample to the first is no bigger than the
  // ordinary steps between neighbouring samples.
  int largestStep = 0;
  // The largest step inside the clip serves as the yardstick, so the limit follows the music's own
  // loudness and pitch instead of a fixed number.
  for (std::size_t i = 1; i < bg->samples.size(); ++i) {
    largestStep = std::max(largestStep, std::abs(bg->samples[i] - bg->samples[i - 1]));
  }
  EXPECT_LE(std::abs(bg->samples.front() - bg->samples.back()), largestStep);
}

TEST(SoundRecipesTest, RecipesAreDeterministic) {
  // Two separate calls are compared sample by sample, so a recipe that uses noise has to draw the
  // same noise each time.
  EXPECT_EQ(SoundRecipes::Make("thunder")->samples, SoundRecipes::Make("thunder")->samples);
}

TEST(SoundBankTest, MakesEachClipOnceOnDemand) {
  SoundBank bank;
  EXPECT_EQ(bank.MadeCount(), 0u);
  const auto first = bank.Get("userMove");
  ASSERT_NE(first, nullptr);
  // The same pointer must come back, not just an equal clip, which shows that the second request
  // reused the first result.
  EXPECT_EQ(bank.Get("userMove"), first);
  EXPECT_EQ(bank.MadeCount(), 1u);
  EXPECT_EQ(bank.Get("no_such_sound"), nullptr);
  EXPECT_TRUE(bank.Has("bg"));
  EXPECT_FALSE(bank.Has("no_such_sound"));
  bank.Warm();
  // The total equals the number of names although one clip was made earlier and one lookup failed:
  // Warm adds only what is lacking, and an unknown name leaves no entry.
  EXPECT_EQ(bank.MadeCount(), SoundRecipes::Names().size());
}

}  // namespace
}  // namespace gemglide
