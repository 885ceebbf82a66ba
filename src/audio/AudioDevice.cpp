#include "audio/AudioDevice.h"

#include "audio/MixerAudioDevice.h"
#include "audio/SilentAudioDevice.h"
#include "data/Log.h"

namespace gemglide {

namespace {
const char* const kTag = "AudioDevice----------";
}

std::shared_ptr<AudioDevice> OpenAudioDevice(AudioBackend backend) {
  if (backend == AudioBackend::Device) {
    std::string error;
    if (auto device = MixerAudioDevice::Open(error)) {
      Log::Info(kTag, "sound through", device->Name());
      return device;
    }
    Log::Info(kTag, "no sound device; playing silently", error);
  }
  return std::make_shared<SilentAudioDevice>();
}

}  // namespace gemglide
