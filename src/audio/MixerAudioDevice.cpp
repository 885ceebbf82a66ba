#include "audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "data/LoadedLibrary.h"

namespace gemglide {

namespace {

// SDL_mixer, with the twenty-odd codec and synthesiser libraries it brings,
// is opened when the device first opens, after the first frame (see
// LoadedLibrary). The functions the device uses, by the mixer's names.
struct Mixer {
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
};

const Mixer* LoadMixer(std::string& error) {
  return LoadApi<Mixer>(
      GEMGLIDE_MIXER_LIBRARY,
      [](LoadedLibrary& library, Mixer& mixer) {
        library.Bind(mixer.OpenAudioDevice, "Mix_OpenAudioDevice");
        library.Bind(mixer.CloseAudio, "Mix_CloseAudio");
        library.Bind(mixer.AllocateChannels, "Mix_AllocateChannels");
        library.Bind(mixer.QuickLoad_RAW, "Mix_QuickLoad_RAW");
        library.Bind(mixer.FreeChunk, "Mix_FreeChunk");
        library.Bind(mixer.PlayChannelTimed, "Mix_PlayChannelTimed");
        library.Bind(mixer.HaltChannel, "Mix_HaltChannel");
        library.Bind(mixer.Pause, "Mix_Pause");
        library.Bind(mixer.Resume, "Mix_Resume");
        library.Bind(mixer.Volume, "Mix_Volume");
        library.Bind(mixer.Playing, "Mix_Playing");
        return true;
      },
      &error);
}

// Samples per mixing buffer: about 23 ms at the clip rate, short enough that
// a sound follows its cause, long enough not to stutter on a busy frame.
constexpr int kBufferSamples = 1024;
constexpr int kInitialChannels = 16;

std::atomic<bool> g_mixerOpen{false};

}  // namespace

// The mixer's channels, shared by the device and its sources so that a
// source outliving the device does nothing instead of touching a closed mixer.
struct MixerChannels {
  explicit MixerChannels(const Mixer& m) : mix(m) {}
  const Mixer& mix;
  bool open = true;
  int allocated = 0;
  std::vector<int> freeChannels;
  std::string driver;

  int Acquire() {
    if (freeChannels.empty()) {
      const int grown = std::max(kInitialChannels, allocated * 2);
      mix.AllocateChannels(grown);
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
      _channels->mix.HaltChannel(_channel);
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
      _chunk = _channels->mix.QuickLoad_RAW(bytes, static_cast<Uint32>(clip()->samples.size() * sizeof(std::int16_t)));
    }
    if (_chunk) _channels->mix.PlayChannelTimed(_channel, _chunk, loop() ? -1 : 0, -1);
  }
  void PauseVoice() override {
    if (_channels->open) _channels->mix.Pause(_channel);
  }
  void ResumeVoice() override {
    if (_channels->open) _channels->mix.Resume(_channel);
  }
  void StopVoice() override {
    if (_channels->open) _channels->mix.HaltChannel(_channel);
  }
  void ApplyVolume() override {
    if (_channels->open) _channels->mix.Volume(_channel, static_cast<int>(std::lround(EffectiveVolume() * MIX_MAX_VOLUME)));
  }
  bool VoiceSounding() const override { return _channels->open && _channels->mix.Playing(_channel) != 0; }
  void ClipChanged() override { FreeChunk(); }

 private:
  void FreeChunk() {
    if (_chunk) _channels->mix.FreeChunk(_chunk);  // frees the header only: the samples are the clip's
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
  const Mixer* mix = LoadMixer(error);
  if (!mix) {
    g_mixerOpen = false;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    g_mixerOpen = false;
    return nullptr;
  }
  if (mix->OpenAudioDevice(AudioClip::SampleRate, AUDIO_S16SYS, 1, kBufferSamples, nullptr, 0) != 0) {
    error = std::string("SDL_mixer: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixerOpen = false;
    return nullptr;
  }
  auto channels = std::make_shared<MixerChannels>(*mix);
  const char* driver = SDL_GetCurrentAudioDriver();
  channels->driver = driver ? driver : "unknown";
  return std::shared_ptr<MixerAudioDevice>(new MixerAudioDevice(std::move(channels)));
}

MixerAudioDevice::~MixerAudioDevice() {
  _channels->mix.HaltChannel(-1);
  _channels->open = false;
  _channels->mix.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mixerOpen = false;
}

std::shared_ptr<AudioSource> MixerAudioDevice::CreateSource() {
  return std::make_shared<MixerAudioSource>(_channels);
}

std::string MixerAudioDevice::Name() const { return "SDL2_mixer (" + _channels->driver + ")"; }

}  // namespace gemglide
