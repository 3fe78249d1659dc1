/*
 * Chooses the device for a new sound system: an installed fake first, then the environment
 * setting, and otherwise the mixer.
 */
#include "platform/sound/SoundBackend.h"

#include <cstdlib>
#include <cstring>

#include "platform/sound/FakeSoundDevice.h"
#include "platform/sound/SdlMixerBackend.h"

namespace platform::sound {

std::unique_ptr<SoundBackend> CreateSoundBackend() {
  std::shared_ptr<FakeSoundDevice> device = SelectedFakeSoundDevice();
  if (!device) {
    const char* setting = std::getenv(kSoundBackendVariable);
    // The comparison is exact, so "Fake" selects the mixer.
    if (setting && std::strcmp(setting, "fake") == 0) device = std::make_shared<FakeSoundDevice>();
  }
  if (device) return FakeSoundDevice::NewBackend(std::move(device));
  return std::make_unique<SdlMixerBackend>();
}

}  // namespace platform::sound
