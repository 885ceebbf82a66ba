// AudioCarrier: the scene object that audio sources are attached to, with the
// per-frame watches that belong to it.
//
// The sound manager adds sources to one carrier (the play screen) and asks
// it to check each frame whether a lent source has finished. Whoever owns
// the object calls Tick() once per frame (a scene component's update does);
// when the carrier goes away, its sources stop and its watches end with it,
// just as they would with the object they belong to.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "audio/AudioDevice.h"

namespace gemglide {

class AudioCarrier {
 public:
  explicit AudioCarrier(std::shared_ptr<AudioDevice> device) : _device(std::move(device)) {}
  ~AudioCarrier();
  AudioCarrier(const AudioCarrier&) = delete;
  AudioCarrier& operator=(const AudioCarrier&) = delete;

  std::shared_ptr<AudioSource> AddAudioSource();
  // Stops the source and takes it off this object.
  void DestroyAudioSource(const std::shared_ptr<AudioSource>& source);
  std::size_t SourceCount() const { return _sources.size(); }

  // check runs once per frame, from the next Tick() on, until it answers true.
  void Watch(std::function<bool()> check);
  std::size_t WatchCount() const { return _watches.size(); }
  void Tick();

 private:
  std::shared_ptr<AudioDevice> _device;
  std::vector<std::shared_ptr<AudioSource>> _sources;
  std::vector<std::function<bool()>> _watches;
};

}  // namespace gemglide
