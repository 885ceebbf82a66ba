/*
 * Drives audio sources without a sound card: time moves only when a test calls Update on the
 * silent device, so playback can be checked to exact positions. Sources come from the device
 * directly or through a carrier, which also stops them when it is destroyed. Clips are made by
 * length alone, since these tests look at playing state and position and not at what is heard.
 */
#include <gtest/gtest.h>

#include "audio/AudioCarrier.h"
#include "audio/SilentAudioDevice.h"

namespace gemglide {
namespace {

// The length is turned into a sample count, cut down to a whole number, so 0.5 gives half of
// SampleRate samples. Each sample is 1, as only the duration matters here.
AudioClipPtr ClipOf(double seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "test";
  clip->samples.resize(static_cast<std::size_t>(seconds * AudioClip::SampleRate), 1);
  return clip;
}

class SilentSourceTest : public ::testing::Test {
 protected:
  std::shared_ptr<SilentAudioDevice> device = std::make_shared<SilentAudioDevice>();
  std::shared_ptr<AudioSource> source = device->CreateSource();
};

TEST_F(SilentSourceTest, AOneShotStopsWhenItsClipRunsOut) {
  source->SetClip(ClipOf(0.5));
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // The clip lasts 0.5 seconds: at 0.3 it still plays, and the second step brings the total to
  // 0.6, past the end.
  device->Update(0.3);
  EXPECT_TRUE(source->IsPlaying());
  device->Update(0.3);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();  // from the beginning again
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SilentSourceTest, ALoopPlaysOnAndPauseHoldsItsPlace) {
  source->SetClip(ClipOf(0.5));
  source->SetLoop(true);
  source->Play();
  // One large step may cross the end several times: 1.2 seconds over a 0.5 second clip is two full
  // rounds plus 0.2, which is the position expected below.
  device->Update(1.2);
  EXPECT_TRUE(source->IsPlaying());
  // The cast holds because the fixture's device is a silent one; it is needed here to read
  // position().
  auto& silent = static_cast<SilentAudioSource&>(*source);
  EXPECT_NEAR(silent.position(), 0.2, 1e-9);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  device->Update(0.1);
  EXPECT_NEAR(silent.position(), 0.2, 1e-9);
  source->Play();  // continues where it paused
  device->Update(0.1);
  EXPECT_NEAR(silent.position(), 0.3, 1e-9);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SilentSourceTest, SettingsAreKeptAndClamped) {
  source->Play();  // no clip: nothing
  EXPECT_FALSE(source->IsPlaying());
  source->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  source->SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  source->SetMute(true);
  EXPECT_TRUE(source->mute());
  source->SetClip(ClipOf(1.0));
  source->Play();
  // The second ClipOf call makes a separate clip object of equal length, so the stop comes from
  // setting a clip and not from a change in duration.
  source->SetClip(ClipOf(1.0));  // a new clip stops the old one
  EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioCarrierTest, CarriesSourcesAndRunsWatchesFromTheNextFrame) {
  auto device = std::make_shared<SilentAudioDevice>();
  std::shared_ptr<AudioSource> kept;
  {
    // The inner block ends the carrier's life before the last check, while kept still shares
    // ownership of its source.
    AudioCarrier carrier(device);
    kept = carrier.AddAudioSource();
    auto other = carrier.AddAudioSource();
    EXPECT_EQ(carrier.SourceCount(), 2u);
    other->SetClip(ClipOf(1.0));
    other->Play();
    // The local pointer keeps the source object alive after the carrier lets go of it, so its
    // stopped state can still be read.
    carrier.DestroyAudioSource(other);
    EXPECT_FALSE(other->IsPlaying());
    EXPECT_EQ(carrier.SourceCount(), 1u);

    int runs = 0;
    // A watch returns true when it is finished. On the first Tick runs becomes 1, the inner watch
    // is added and the outer one stays. On the second Tick the outer raises the count and returns
    // true, and the inner raises it again but is far from 100, so runs is 3 and one watch remains.
    carrier.Watch([&] {
      ++runs;
      if (runs == 1) carrier.Watch([&] { return ++runs > 100; });  // waits for the next frame
      return runs >= 2;
    });
    EXPECT_EQ(runs, 0);
    carrier.Tick();
    EXPECT_EQ(runs, 1);
    carrier.Tick();  // both watches run
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(carrier.WatchCount(), 1u);  // the first one is done

    kept->SetClip(ClipOf(1.0));
    kept->Play();
  }
  EXPECT_FALSE(kept->IsPlaying());  // the carrier went away: its sources stopped
}

TEST(AudioDeviceTest, TheSilentBackEndNeverTouchesASoundDevice) {
  const auto device = OpenAudioDevice(AudioBackend::Silent);
  EXPECT_TRUE(device->IsSilent());
  EXPECT_EQ(device->Name(), "silent");
}

}  // namespace
}  // namespace gemglide
