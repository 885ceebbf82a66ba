// SoundBank: the synthesised clips of the game, by asset key.
//
// A clip is made the first time it is asked for and kept after that, so
// start-up costs nothing before the first frame and the loader can warm the
// bank while its screen shows (Warm() may run on a worker thread). The asset
// loader answers sound keys from here.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "audio/AudioClip.h"

namespace gemglide {

class SoundBank {
 public:
  // The clip for key, or nullptr when no sound has that key.
  AudioClipPtr Get(const std::string& key);
  bool Has(const std::string& key) const;
  // Makes every clip now.
  void Warm();
  std::size_t MadeCount() const;

 private:
  mutable std::mutex _mutex;
  std::map<std::string, AudioClipPtr> _clips;
};

}  // namespace gemglide
