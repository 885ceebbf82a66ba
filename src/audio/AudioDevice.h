// AudioDevice: the sound output the game plays through — it makes sources.
//
// Two back ends: the SDL2_mixer device for real sound, and the silent device
// for headless runs and machines where no sound device opens. The silent one
// keeps time like the real one (a one-shot source stops playing when its
// clip has run out), so everything above behaves the same on both.
#pragma once

#include <memory>
#include <string>

#include "audio/AudioSource.h"

namespace gemglide {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual std::shared_ptr<AudioSource> CreateSource() = 0;
  // Once per frame with the real time that passed; the silent device advances
  // its voices by it, a real device plays on its own clock.
  virtual void Update(double /*unscaledSeconds*/) {}
  virtual bool IsSilent() const = 0;
  virtual std::string Name() const = 0;
};

enum class AudioBackend {
  Device,  // the sound device, or silence when none opens
  Silent,  // never touch a sound device (headless runs, tests)
};

// Never fails: when the sound device cannot be opened the silent device is
// returned and one line says why.
std::shared_ptr<AudioDevice> OpenAudioDevice(AudioBackend backend);

}  // namespace gemglide
