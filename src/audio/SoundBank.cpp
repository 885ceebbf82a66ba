/*
 * Caches clips by key under one mutex; a key without a recipe leaves no entry.
 */
#include "audio/SoundBank.h"

#include "audio/SoundRecipes.h"

namespace gemglide {

AudioClipPtr SoundBank::Get(const std::string& key) {
  std::lock_guard lock(_mutex);
  if (const auto it = _clips.find(key); it != _clips.end()) return it->second;
  // Made under the lock, so two threads asking for one key cannot both synthesise it.
  auto clip = SoundRecipes::Make(key);
  if (!clip) return nullptr;
  auto made = std::make_shared<const AudioClip>(std::move(*clip));
  _clips.emplace(key, made);
  return made;
}

bool SoundBank::Has(const std::string& key) const { return SoundRecipes::Has(key); }

// Get() locks for each key in turn, so other callers can get in between clips.
void SoundBank::Warm() {
  for (const auto& key : SoundRecipes::Names()) Get(key);
}

std::size_t SoundBank::MadeCount() const {
  std::lock_guard lock(_mutex);
  return _clips.size();
}

}  // namespace gemglide
