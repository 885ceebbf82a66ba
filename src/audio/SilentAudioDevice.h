// SilentAudioDevice: plays nothing, but keeps every voice's position on the
// clock that Update() advances, so that one-shot sources end when their clip
// would have and looping ones go on. Tests use it to see what would be heard.
#pragma once

#include <memory>
#include <vector>

#include "audio/AudioDevice.h"

namespace gemglide {

class SilentAudioSource : public AudioSource {
 public:
  double position() const { return _position; }
  void Advance(double seconds);

 protected:
  void StartVoice() override;
  void PauseVoice() override { _running = false; }
  void ResumeVoice() override { _running = true; }
  void StopVoice() override;
  void ApplyVolume() override {}
  bool VoiceSounding() const override;

 private:
  double _position = 0.0;
  bool _running = false;
  bool _voiceLoops = false;
};

class SilentAudioDevice : public AudioDevice {
 public:
  std::shared_ptr<AudioSource> CreateSource() override;
  void Update(double unscaledSeconds) override;
  bool IsSilent() const override { return true; }
  std::string Name() const override { return "silent"; }
  // Sources made by this device that are still alive.
  std::size_t LiveSourceCount();

 private:
  std::vector<std::weak_ptr<SilentAudioSource>> _sources;
};

}  // namespace gemglide
