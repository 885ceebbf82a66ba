#include "presentation/audio/ManagerAudio.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "profile/ManagerLocalData.h"
#include "data/ProcessState.h"

namespace gemglide {

namespace {

const char* const kMusicOnOffKey = "MUSIC_ON_OFF";
const char* const kMusicVolumeKey = "MUSIC_VOLUME";
const char* const kSoundOnOffKey = "SOUND_ON_OFF";
const char* const kSoundVolumeKey = "SOUND_VOLUME";
const char* const kOn = "on";
const char* const kOff = "off";

struct State {
  // Not owned: the scene object owns its sources, and when it goes they go.
  std::weak_ptr<AudioCarrier> audioGameObject;
  std::string musicEnabled = kOn;
  float musicVolume = 1.0f;
  std::string soundEnabled = kOn;
  float soundVolume = 1.0f;
  std::shared_ptr<AudioSource> musicAudioSource;
  std::deque<std::shared_ptr<AudioSource>> unusedAudioSources;  // oldest first
  std::vector<std::shared_ptr<AudioSource>> usedAudioSources;
  std::map<std::string, AudioClipPtr> audioClips;

  // Bumped by InitData: loads and watches begun for an earlier scene see
  // that their sources are gone and stop.
  int generation = 0;

  std::shared_ptr<AudioClipLoader> loader;
  std::function<void(const std::string&)> reportSettingsClick;
};

State& S() {
  static State state;
  return state;
}

// The carrier, or nullptr once its scene object is gone.
std::shared_ptr<AudioCarrier> Carrier() { return S().audioGameObject.lock(); }

// The music source while its object lives: a source destroyed with its
// object is no source at all.
std::shared_ptr<AudioSource> Music() {
  auto& s = S();
  if (s.musicAudioSource && s.audioGameObject.expired()) s.musicAudioSource.reset();
  return s.musicAudioSource;
}

// Sets a switch and makes it durable at once: the player expects a switch to
// stay where it was put even if the game is killed right after.
void StoreSwitch(std::string& field, const char* key, const char* value) {
  field = value;
  ManagerLocalData::SetStringData(key, value);
  ManagerLocalData::SaveData();
}

}  // namespace

void ManagerAudio::SetClipLoader(std::shared_ptr<AudioClipLoader> loader) { S().loader = std::move(loader); }

void ManagerAudio::SetSettingsClickReporter(std::function<void(const std::string&)> report) {
  S().reportSettingsClick = std::move(report);
}

void ManagerAudio::InitData(std::shared_ptr<AudioCarrier> rootNode) {
  auto& s = S();
  s.generation += 1;
  // The sources of an earlier scene went with its objects.
  if (s.musicAudioSource) s.musicAudioSource->Stop();
  s.musicAudioSource.reset();
  s.unusedAudioSources.clear();
  s.usedAudioSources.clear();
  s.audioClips.clear();

  if (ManagerLocalData::HaveData(kMusicOnOffKey)) {
    s.musicEnabled = ManagerLocalData::GetStringData(kMusicOnOffKey);
    s.musicVolume = ManagerLocalData::GetFloatData(kMusicVolumeKey);
    s.soundEnabled = ManagerLocalData::GetStringData(kSoundOnOffKey);
    s.soundVolume = ManagerLocalData::GetFloatData(kSoundVolumeKey);
  } else {
    SetMusicOn(true);
    SetSoundOn(true);
    SetMusicVolume(1.0f);
    SetSoundVolume(1.0f);
  }
  s.audioGameObject = std::move(rootNode);
}

namespace {

std::function<void(const std::string&)>& SoundListener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

}  // namespace

void ManagerAudio::SetSoundListener(std::function<void(const std::string&)> listener) {
  SoundListener() = std::move(listener);
}

void ManagerAudio::PlaySound(const std::string& soundPath, float volume) {
  if (SoundListener()) SoundListener()(soundPath);
  auto& s = S();
  const auto carrier = Carrier();
  if (!GetSoundEnabled() || !carrier) return;
  const auto source = BorrowSource(*carrier);
  if (const auto it = s.audioClips.find(soundPath); it != s.audioClips.end()) {
    StartSound(source, it->second, volume);
    return;
  }
  const int generation = s.generation;
  LoadClip(soundPath, [source, soundPath, volume, generation](AudioClipPtr clip) {
    auto& s = S();
    if (generation != s.generation || !Carrier()) return;
    if (!clip) {
      ReturnSource(source);
      return;
    }
    // Another call may have loaded the same clip meanwhile; keep the first.
    const auto& cached = s.audioClips.try_emplace(soundPath, std::move(clip)).first->second;
    StartSound(source, cached, volume);
  });
}

void ManagerAudio::StartSound(const std::shared_ptr<AudioSource>& source, const AudioClipPtr& clip, float volume) {
  auto& s = S();
  source->SetClip(clip);
  source->SetLoop(false);
  source->SetVolume(volume > 0.0f ? volume : s.soundVolume);
  source->Play();
  const int generation = s.generation;
  Carrier()->Watch([source, generation] {
    if (generation != S().generation) return true;
    if (source->IsPlaying()) return false;
    ReturnSource(source);
    return true;
  });
}

void ManagerAudio::PlayMusic(const std::string& bgmPath, float volume) {
  auto& s = S();
  const auto carrier = Carrier();
  if (!carrier) return;
  // One music at a time: a new one replaces the old instead of playing over it.
  if (const auto old = Music()) {
    old->Stop();
    ReturnSource(old);
  }
  const auto source = BorrowSource(*carrier);
  s.musicAudioSource = source;
  const int generation = s.generation;
  LoadClip(bgmPath, [source, volume, generation](AudioClipPtr clip) {
    auto& s = S();
    if (generation != s.generation || Music() != source || !clip) return;
    source->SetClip(std::move(clip));
    source->SetLoop(true);
    source->SetVolume(volume > 0.0f ? volume : s.musicVolume);
    source->Play();
    if (!GetMusicEnabled()) {
      source->SetMute(true);
      source->Pause();
    }
  });
}

void ManagerAudio::PauseBgm() {
  const auto music = Music();
  if (music && music->IsPlaying()) music->Pause();
}

void ManagerAudio::ResumeBgm() {
  const auto music = Music();
  if (music && !music->IsPlaying()) music->Play();
}

void ManagerAudio::SetMusicOn(bool isInit) {
  auto& s = S();
  StoreSwitch(s.musicEnabled, kMusicOnOffKey, kOn);
  if (const auto music = Music()) {
    music->SetMute(false);
    music->Play();
  }
  if (!isInit) ReportSettingsClick();
}

void ManagerAudio::SetMusicOff() {
  auto& s = S();
  StoreSwitch(s.musicEnabled, kMusicOnOffKey, kOff);
  if (const auto music = Music()) {
    music->SetMute(true);
    music->Pause();
  }
  ReportSettingsClick();
}

void ManagerAudio::SetSoundOn(bool isInit) {
  StoreSwitch(S().soundEnabled, kSoundOnOffKey, kOn);
  if (!isInit) ReportSettingsClick();
}

void ManagerAudio::SetSoundOff() {
  StoreSwitch(S().soundEnabled, kSoundOnOffKey, kOff);
  ReportSettingsClick();
}

bool ManagerAudio::GetMusicEnabled() { return S().musicEnabled == kOn; }
bool ManagerAudio::GetSoundEnabled() { return S().soundEnabled == kOn; }

void ManagerAudio::SetMusicVolume(float volume) {
  auto& s = S();
  s.musicVolume = volume;
  if (const auto music = Music(); music && music->IsPlaying()) music->SetVolume(volume);
  ManagerLocalData::SetFloatData(kMusicVolumeKey, volume);
  ManagerLocalData::SaveData();
}

void ManagerAudio::SetSoundVolume(float volume) {
  S().soundVolume = volume;
  ManagerLocalData::SetFloatData(kSoundVolumeKey, volume);
  ManagerLocalData::SaveData();
}

std::shared_ptr<AudioSource> ManagerAudio::BorrowSource(AudioCarrier& carrier) {
  auto& s = S();
  std::shared_ptr<AudioSource> source;
  if (!s.unusedAudioSources.empty()) {
    source = s.unusedAudioSources.front();
    s.unusedAudioSources.pop_front();
  } else {
    source = carrier.AddAudioSource();
  }
  s.usedAudioSources.push_back(source);
  return source;
}

void ManagerAudio::ReturnSource(const std::shared_ptr<AudioSource>& source) {
  auto& s = S();
  std::erase(s.usedAudioSources, source);
  if (std::find(s.unusedAudioSources.begin(), s.unusedAudioSources.end(), source) != s.unusedAudioSources.end()) {
    return;
  }
  if (s.unusedAudioSources.size() < MaxIdleSources) {
    s.unusedAudioSources.push_back(source);
  } else if (const auto carrier = Carrier()) {
    carrier->DestroyAudioSource(source);
  }
}

void ManagerAudio::LoadClip(const std::string& key, AudioClipCallback done) {
  if (const auto loader = S().loader) {
    loader->LoadClipAsync(key, std::move(done));
  } else {
    done(nullptr);  // nothing to load from: the sound does nothing
  }
}

void ManagerAudio::ReportSettingsClick() {
  if (S().reportSettingsClick) S().reportSettingsClick(SettingSoundEvent);
}

float ManagerAudio::MusicVolume() { return S().musicVolume; }
float ManagerAudio::SoundVolume() { return S().soundVolume; }
std::shared_ptr<AudioSource> ManagerAudio::MusicSource() { return Music(); }
std::size_t ManagerAudio::IdleSourceCount() { return S().unusedAudioSources.size(); }
std::size_t ManagerAudio::LentSourceCount() { return S().usedAudioSources.size(); }
std::size_t ManagerAudio::CachedClipCount() { return S().audioClips.size(); }

void ManagerAudio::ResetState() {
  // The generation keeps counting, so loads begun before the reset stay stale.
  const int generation = S().generation;
  S() = State{};
  S().generation = generation + 1;
}

// Back to its start-up state whenever the process state is reset.
[[maybe_unused]] static const bool kStateRegistered = ProcessState::Register("ManagerAudio", [] {
  ManagerAudio::ResetState();
  ManagerAudio::SetSoundListener(nullptr);
});

}  // namespace gemglide
