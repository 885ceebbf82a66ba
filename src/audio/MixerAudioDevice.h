// MixerAudioDevice: real sound through SDL2_mixer.
//
// The device is opened at exactly the clips' format (mono, 16-bit, the clip
// sample rate; SDL converts for the hardware), so a clip's samples are handed
// to the mixer as they are, without a copy. Each source owns one mixer
// channel for its life; the channel count grows as sources are made, so any
// number of sources can play at once. Only one mixer device can be open in a
// process, as SDL2_mixer is a single global mixer.
#pragma once

#include <memory>
#include <string>

#include "audio/AudioDevice.h"

namespace gemglide {

struct MixerChannels;

class MixerAudioDevice : public AudioDevice {
 public:
  // nullptr, with the reason in error, when no sound device opens.
  static std::shared_ptr<MixerAudioDevice> Open(std::string& error);
  ~MixerAudioDevice() override;
  MixerAudioDevice(const MixerAudioDevice&) = delete;
  MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

  std::shared_ptr<AudioSource> CreateSource() override;
  bool IsSilent() const override { return false; }
  std::string Name() const override;

 private:
  explicit MixerAudioDevice(std::shared_ptr<MixerChannels> channels) : _channels(std::move(channels)) {}
  std::shared_ptr<MixerChannels> _channels;
};

}  // namespace gemglide
