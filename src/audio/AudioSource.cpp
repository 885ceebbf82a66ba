/*
 * Maps play, pause and stop requests onto the back end's voice operations, with _state deciding
 * which ones run.
 */
#include "audio/AudioSource.h"

#include <algorithm>

namespace gemglide {

void AudioSource::SetClip(AudioClipPtr clip) {
  // Must come before the swap, as the voice may still be reading the old clip.
  Stop();
  _clip = std::move(clip);
  ClipChanged();
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  ApplyVolume();
}

void AudioSource::Play() {
  if (!_clip) return;
  if (_state == State::Paused) {
    ResumeVoice();
  } else {
    StopVoice();
    ApplyVolume();
    StartVoice();
  }
  _state = State::Playing;
}

void AudioSource::Pause() {
  // A one-shot that ran out stays in State::Playing but fails this test, so a later Play()
  // restarts it.
  if (!IsPlaying()) return;
  PauseVoice();
  _state = State::Paused;
}

void AudioSource::Stop() {
  if (_state != State::Stopped) StopVoice();
  _state = State::Stopped;
}

bool AudioSource::IsPlaying() const { return _state == State::Playing && VoiceSounding(); }

}  // namespace gemglide
