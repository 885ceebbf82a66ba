#include "audio/AudioDevice.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "audio/MixerAudioDevice.h"
#include "audio/SilentAudioDevice.h"
#include "data/Log.h"

namespace gemglide {

namespace {

const char* const kTag = "AudioDevice----------";
constexpr std::size_t kAlsaMessageSize = 512;

// ALSA, which SDL loads to look for a sound card, prints every failure of
// that search on standard error: a screen of noise on a machine without
// sound. Its messages go to the game's log instead (as information), and
// the game says in one line that it plays silently.
extern "C" void AlsaMessage(const char* file, int line, const char* function, int err, const char* format, ...) {
  (void)file;
  (void)line;
  (void)err;
  char text[kAlsaMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log::Info(kTag, "ALSA", function ? function : "", text);
}

void QuietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  // The library SDL itself will use; nothing to quiet when there is none.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&AlsaMessage);
  // Kept loaded for the life of the process: the handler must stay in place
  // while SDL uses the library.
}

}  // namespace

std::shared_ptr<AudioDevice> OpenAudioDevice(AudioBackend backend) {
  if (backend == AudioBackend::Device) {
    QuietAlsa();
    std::string error;
    if (auto device = MixerAudioDevice::Open(error)) {
      Log::Info(kTag, "sound through", device->Name());
      return device;
    }
    Log::Warning(kTag, "no sound device; playing silently", error);
  }
  return std::make_shared<SilentAudioDevice>();
}

}  // namespace gemglide
