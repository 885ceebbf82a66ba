/*
 * Holds sources and per-frame checks in two lists; Tick() empties the watch list before running
 * it, so a check can call Watch() without disturbing the loop.
 */
#include "audio/AudioCarrier.h"

#include <algorithm>

namespace gemglide {

AudioCarrier::~AudioCarrier() {
  for (auto& source : _sources) source->Stop();
}

std::shared_ptr<AudioSource> AudioCarrier::AddAudioSource() {
  auto source = _device->CreateSource();
  _sources.push_back(source);
  return source;
}

void AudioCarrier::DestroyAudioSource(const std::shared_ptr<AudioSource>& source) {
  if (!source) return;
  source->Stop();
  std::erase(_sources, source);
}

void AudioCarrier::Watch(std::function<bool()> check) { _watches.push_back(std::move(check)); }

void AudioCarrier::Tick() {
  // Watches added while these run wait for the next frame.
  auto running = std::move(_watches);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  _watches.clear();
  std::vector<std::function<bool()>> kept;
  for (auto& check : running) {
    if (!check()) kept.push_back(std::move(check));
  }
  // Surviving checks go ahead of those added meanwhile, which keeps the order of registration.
  kept.insert(kept.end(), std::make_move_iterator(_watches.begin()), std::make_move_iterator(_watches.end()));
  _watches = std::move(kept);
}

}  // namespace gemglide
