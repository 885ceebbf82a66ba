/*
 * Simulates playback as a position in seconds, which the device's Update() moves forward in each
 * source still alive; the device holds sources weakly, so it never prolongs their life.
 */
#include "audio/SilentAudioDevice.h"

#include <algorithm>

namespace gemglide {

void SilentAudioSource::Advance(double seconds) {
  if (!_running || !clip()) return;
  _position += seconds;
  const double length = clip()->Length();
  // At 1.5 s in a 2 s loop, a 3 s step gives 4.5, wrapped to 0.5. Subtracting a zero length would
  // never end, so an empty clip takes the other branch.
  if (_voiceLoops && length > 0.0) {
    while (_position >= length) _position -= length;
  } else if (_position >= length) {
    _position = length;
    _running = false;
  }
}

void SilentAudioSource::StartVoice() {
  _position = 0.0;
  _voiceLoops = loop();
  _running = clip() && (clip()->Length() > 0.0 || _voiceLoops);
}

void SilentAudioSource::StopVoice() {
  _position = 0.0;
  _running = false;
}

// _running is not consulted because IsPlaying() in the base class rules out pause and stop first.
bool SilentAudioSource::VoiceSounding() const {
  if (!clip()) return false;
  return _voiceLoops || _position < clip()->Length();
}

std::shared_ptr<AudioSource> SilentAudioDevice::CreateSource() {
  auto source = std::make_shared<SilentAudioSource>();
  _sources.push_back(source);
  return source;
}

void SilentAudioDevice::Update(double unscaledSeconds) {
  std::erase_if(_sources, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : _sources) {
    if (auto source = weak.lock()) source->Advance(unscaledSeconds);
  }
}

std::size_t SilentAudioDevice::LiveSourceCount() {
  std::erase_if(_sources, [](const auto& weak) { return weak.expired(); });
  return _sources.size();
}

}  // namespace gemglide
