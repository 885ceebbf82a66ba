// AudioClip: one sound as 16-bit mono PCM, ready for any audio device.
//
// Every clip of the game is synthesised at one sample rate, the rate the
// sound device is opened at, so that no clip ever needs converting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gemglide {

struct AudioClip {
  static constexpr int SampleRate = 44100;

  std::string name;
  std::vector<std::int16_t> samples;

  double Length() const { return static_cast<double>(samples.size()) / SampleRate; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;
// Receives the clip, or nullptr when the key names no clip.
using AudioClipCallback = std::function<void(AudioClipPtr clip)>;

// Loads clips by asset key. A real loader completes on the main thread in a
// later frame; callers must also cope with completion before the call returns.
class AudioClipLoader {
 public:
  virtual ~AudioClipLoader() = default;
  virtual void LoadClipAsync(const std::string& key, AudioClipCallback done) = 0;
};

}  // namespace gemglide
