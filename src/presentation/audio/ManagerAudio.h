// ManagerAudio: the game's sound facade — one looping music and any number of
// overlapping one-shot sounds, each named by the asset key of its clip.
//
// Callers play a sound by name and forget it. The manager keeps the music and
// sound switches ("on"/"off") and volumes in the local store, lends audio
// sources from a pool that keeps at most seven idle ones (any number may play
// at once), caches one-shot clips by name, and pauses and resumes the music
// around full-screen adverts and the game-over screens.
//
// Sources belong to a carrier (the play screen's object), which checks every
// frame whether a lent source has finished so that it can go back to the
// pool. The manager does not keep the carrier alive: when the object goes,
// its sources fall silent and the manager plays nothing until the next
// InitData(). Clips come from a loader that completes later; a sound whose clip
// cannot be loaded does nothing. A static class, main thread only, with all
// its state in one place; InitData() starts it afresh for each play scene.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "audio/AudioCarrier.h"
#include "audio/AudioClip.h"

namespace gemglide {

class ManagerAudio {
 public:
  static constexpr std::size_t MaxIdleSources = 7;
  static constexpr const char* SettingSoundEvent = "setting_sound";

  // --- What start-up connects ---
  static void SetClipLoader(std::shared_ptr<AudioClipLoader> loader);
  // Receives "setting_sound" each time the player flips a switch; the
  // analytics side sends it once and remembers that it did.
  static void SetSettingsClickReporter(std::function<void(const std::string& attributionEvent)> report);

  // --- The facade ---
  static void InitData(std::shared_ptr<AudioCarrier> rootNode);
  static void PlayMusic(const std::string& bgmPath, float volume = 0.0f);
  // volume 0 or below: the default sound volume.
  static void PlaySound(const std::string& soundPath, float volume = 0.0f);
  static void PauseBgm();
  static void ResumeBgm();
  static void SetMusicOn(bool isInit = false);
  static void SetMusicOff();
  static void SetSoundOn(bool isInit = false);
  static void SetSoundOff();
  static bool GetMusicEnabled();
  static bool GetSoundEnabled();
  static void SetMusicVolume(float volume);
  static void SetSoundVolume(float volume);

  // --- For the settings screen, traces and tests ---
  static float MusicVolume();
  static float SoundVolume();
  static std::shared_ptr<AudioSource> MusicSource();
  static std::size_t IdleSourceCount();
  static std::size_t LentSourceCount();
  static std::size_t CachedClipCount();

  static void ResetState();

 private:
  static std::shared_ptr<AudioSource> BorrowSource(AudioCarrier& carrier);
  static void ReturnSource(const std::shared_ptr<AudioSource>& source);
  static void StartSound(const std::shared_ptr<AudioSource>& source, const AudioClipPtr& clip, float volume);
  static void LoadClip(const std::string& key, AudioClipCallback done);
  static void ReportSettingsClick();
};

}  // namespace gemglide
