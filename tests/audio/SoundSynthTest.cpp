/*
 * Tests the clip builder at the level of samples: tones are added to a buffer, and Finish scales
 * the buffer to a wanted peak and turns it into a clip. Pitch is checked by counting sign changes,
 * and wrapping by looking at the raw buffer before Finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/SoundSynth.h"

namespace gemglide::synth {
namespace {

int Crossings(const AudioClip& clip) {
  int crossings = 0;
  for (std::size_t i = 1; i < clip.samples.size(); ++i) {
    crossings += (clip.samples[i] >= 0) != (clip.samples[i - 1] >= 0);
  }
  return crossings;
}

TEST(SoundSynthTest, ToneHasItsPitchAtFullAndHalfRate) {
  // The divider must not show in the result: with 1 or 2, a one-second clip has SampleRate
  // samples, the same pitch and the same peak.
  for (const int divider : {1, 2}) {
    SCOPED_TRACE(divider);
    ClipBuilder b(1.0f, false, 1, divider);
    b.Add(Tone{.length = 1.0f, .frequency = 440.0f, .envelope = {0.0f, 0.0f, 0.0f}});
    const AudioClip clip = b.Finish("a4", 0.5f);
    EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(AudioClip::SampleRate));
    EXPECT_NEAR(Crossings(clip), 880, 4);  // two sign changes per period
    const auto peak = *std::max_element(clip.samples.begin(), clip.samples.end());
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.01);
  }
}

TEST(SoundSynthTest, ALoopWrapsTailsToItsStartAndAOneShotCutsThem) {
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    ClipBuilder b(0.5f, loop);
    // The tone runs from 0.4 to 0.7 in a clip of 0.5 seconds, so 0.2 seconds hang over. In a loop
    // they land at the start of the buffer; in a one-shot they are dropped.
    b.Add(Tone{.start = 0.4f, .length = 0.3f, .frequency = 300.0f, .envelope = {0.0f, 0.0f, 0.0f}});
    const auto& buffer = b.Buffer();
    // A twentieth of a second holds 15 periods of 300 Hz, enough to meet a crest if the tail was
    // wrapped. Magnitudes are compared so that a trough counts too.
    const auto start = std::max_element(buffer.begin(), buffer.begin() + AudioClip::SampleRate / 20,
                                        [](float a, float c) { return std::fabs(a) < std::fabs(c); });
    EXPECT_EQ(std::fabs(*start) > 0.5f, loop);
  }
}

TEST(SoundSynthTest, SilenceStaysSilentAndNotesHaveTheirFrequencies) {
  const AudioClip quiet = ClipBuilder(0.1f, false).Finish("quiet", 0.7f);  // nothing to scale up
  EXPECT_TRUE(std::all_of(quiet.samples.begin(), quiet.samples.end(), [](auto s) { return s == 0; }));
  EXPECT_FLOAT_EQ(NoteFrequency(69), 440.0f);
  // Note 60 lies nine semitones below 69: 440 * 2^(-9/12) is about 261.63.
  EXPECT_NEAR(NoteFrequency(60), 261.63f, 0.01f);
}

}  // namespace
}  // namespace gemglide::synth
