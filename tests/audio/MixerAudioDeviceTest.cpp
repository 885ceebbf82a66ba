#include <gtest/gtest.h>


#include <cstdlib>

#include "audio/AudioDevice.h"
#include "audio/MixerAudioDevice.h"
#include "data/Log.h"

namespace gemglide {
namespace {

// Each case runs in its own process, so the audio driver can be chosen per case.
void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

TEST(MixerAudioDeviceTest, NoSoundDeviceMeansSilenceAndOneShortWarning) {
  UseDriver("no_such_driver");
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel level, const std::string&, const std::string& text) {
    if (level != LogLevel::Info) lines.push_back(text);
  });
  const auto device = OpenAudioDevice(AudioBackend::Device);
  Log::SetSink(nullptr);
  EXPECT_TRUE(device->IsSilent());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("silently"), std::string::npos);
}

TEST(MixerAudioDeviceTest, SourcesPlayPauseAndStopOnTheMixer) {
  UseDriver("dummy");
  std::string error;
  auto device = MixerAudioDevice::Open(error);
  if (!device) GTEST_SKIP() << "no dummy audio driver: " << error;
  std::string second;
  EXPECT_EQ(MixerAudioDevice::Open(second), nullptr);  // one mixer per process
  EXPECT_FALSE(second.empty());

  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(AudioClip::SampleRate * 5, 100);  // long enough to outlast the test
  std::vector<std::shared_ptr<AudioSource>> sources;
  for (int i = 0; i < 40; ++i) {  // more than the mixer's first channels
    sources.push_back(device->CreateSource());
    sources.back()->SetClip(clip);
    sources.back()->Play();
  }
  for (const auto& source : sources) EXPECT_TRUE(source->IsPlaying());
  sources[0]->Pause();
  EXPECT_FALSE(sources[0]->IsPlaying());
  sources[0]->Play();
  EXPECT_TRUE(sources[0]->IsPlaying());
  sources[1]->Stop();
  EXPECT_FALSE(sources[1]->IsPlaying());

  device.reset();  // sources outliving the device go quiet instead of crashing
  EXPECT_FALSE(sources[2]->IsPlaying());
  sources.clear();
}

}  // namespace
}  // namespace gemglide
