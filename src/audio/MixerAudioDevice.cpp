#include "audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace gemglide {

namespace {

// Samples per mixing buffer: about 23 ms at the clip rate, short enough that
// a sound follows its cause, long enough not to stutter on a busy frame.
constexpr int kBufferSamples = 1024;
constexpr int kInitialChannels = 16;

std::atomic<bool> g_mixerOpen{false};

}  // namespace

// The mixer's channels, shared by the device and its sources so that a
// source outliving the device does nothing instead of touching a closed mixer.
struct MixerChannels {
  bool open = true;
  int allocated = 0;
  std::vector<int> freeChannels;
  std::string driver;

  int Acquire() {
    if (freeChannels.empty()) {
      const int grown = std::max(kInitialChannels, allocated * 2);
      Mix_AllocateChannels(grown);
      for (int ch = grown - 1; ch >= allocated; --ch) freeChannels.push_back(ch);
      allocated = grown;
    }
    const int channel = freeChannels.back();
    freeChannels.pop_back();
    return channel;
  }
  void Release(int channel) { freeChannels.push_back(channel); }
};

namespace {

class MixerAudioSource : public AudioSource {
 public:
  explicit MixerAudioSource(std::shared_ptr<MixerChannels> channels)
      : _channels(std::move(channels)), _channel(_channels->Acquire()) {}
  ~MixerAudioSource() override {
    if (_channels->open) {
      Mix_HaltChannel(_channel);
      _channels->Release(_channel);
    }
    FreeChunk();
  }

 protected:
  void StartVoice() override {
    if (!_channels->open || !clip() || clip()->samples.empty()) return;
    if (!_chunk) {
      // The mixer only reads the samples; the clip outlives the chunk.
      auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip()->samples.data()));
      _chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip()->samples.size() * sizeof(std::int16_t)));
    }
    if (_chunk) Mix_PlayChannel(_channel, _chunk, loop() ? -1 : 0);
  }
  void PauseVoice() override {
    if (_channels->open) Mix_Pause(_channel);
  }
  void ResumeVoice() override {
    if (_channels->open) Mix_Resume(_channel);
  }
  void StopVoice() override {
    if (_channels->open) Mix_HaltChannel(_channel);
  }
  void ApplyVolume() override {
    if (_channels->open) Mix_Volume(_channel, static_cast<int>(std::lround(EffectiveVolume() * MIX_MAX_VOLUME)));
  }
  bool VoiceSounding() const override { return _channels->open && Mix_Playing(_channel) != 0; }
  void ClipChanged() override { FreeChunk(); }

 private:
  void FreeChunk() {
    if (_chunk) Mix_FreeChunk(_chunk);  // frees the header only: the samples are the clip's
    _chunk = nullptr;
  }

  std::shared_ptr<MixerChannels> _channels;
  int _channel;
  Mix_Chunk* _chunk = nullptr;
};

}  // namespace

std::shared_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string& error) {
  if (g_mixerOpen.exchange(true)) {
    error = "a sound device is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    g_mixerOpen = false;
    return nullptr;
  }
  if (Mix_OpenAudioDevice(AudioClip::SampleRate, AUDIO_S16SYS, 1, kBufferSamples, nullptr, 0) != 0) {
    error = std::string("SDL_mixer: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixerOpen = false;
    return nullptr;
  }
  auto channels = std::make_shared<MixerChannels>();
  const char* driver = SDL_GetCurrentAudioDriver();
  channels->driver = driver ? driver : "unknown";
  return std::shared_ptr<MixerAudioDevice>(new MixerAudioDevice(std::move(channels)));
}

MixerAudioDevice::~MixerAudioDevice() {
  Mix_HaltChannel(-1);
  _channels->open = false;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mixerOpen = false;
}

std::shared_ptr<AudioSource> MixerAudioDevice::CreateSource() {
  return std::make_shared<MixerAudioSource>(_channels);
}

std::string MixerAudioDevice::Name() const { return "SDL2_mixer (" + _channels->driver + ")"; }

}  // namespace gemglide
