// AudioSource: one voice that plays one clip — once or looping, at a volume,
// muted or not, and paused and resumed.
//
// The base class keeps the state every back end shares (clip, loop, volume,
// mute, stopped / playing / paused) and turns it into a few voice operations
// that each back end implements. Play() continues a paused voice where it
// stopped and starts any other from the beginning.
#pragma once

#include "audio/AudioClip.h"

namespace gemglide {

class AudioSource {
 public:
  enum class State { Stopped, Playing, Paused };

  virtual ~AudioSource() = default;

  // A new clip stops what was playing.
  void SetClip(AudioClipPtr clip);
  const AudioClipPtr& clip() const { return _clip; }
  // Takes effect at the next start from the beginning.
  void SetLoop(bool loop) { _loop = loop; }
  bool loop() const { return _loop; }
  // Clamped to 0..1.
  void SetVolume(float volume);
  float volume() const { return _volume; }
  void SetMute(bool mute);
  bool mute() const { return _mute; }

  void Play();  // nothing without a clip
  void Pause();
  void Stop();
  // Playing and not yet at the end of a one-shot clip.
  bool IsPlaying() const;
  bool IsPaused() const { return _state == State::Paused; }

 protected:
  float EffectiveVolume() const { return _mute ? 0.0f : _volume; }

  virtual void StartVoice() = 0;  // the clip from its beginning, with loop()
  virtual void PauseVoice() = 0;
  virtual void ResumeVoice() = 0;
  virtual void StopVoice() = 0;
  virtual void ApplyVolume() = 0;  // EffectiveVolume() changed
  virtual bool VoiceSounding() const = 0;
  virtual void ClipChanged() {}

 private:
  AudioClipPtr _clip;
  bool _loop = false;
  float _volume = 1.0f;
  bool _mute = false;
  State _state = State::Stopped;
};

}  // namespace gemglide
