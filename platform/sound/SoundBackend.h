#pragma once
// The device under a SoundSystem: decoding and mixing. Two exist: SDL2_mixer
// (SdlMixerBackend.h) and a fake one for tests (FakeSoundDevice.h).
//
// Which one a new SoundSystem uses: the fake device installed by UseFakeSoundDevice, else
// the environment variable HALL_SOUND: "fake" gives a fake device of its own (silent;
// files only have to exist and not be empty), anything else SDL2_mixer.
//
// Threads: a backend is called only under its SoundSystem's lock.

#include <memory>
#include <string>

#include "platform/sound/SoundTypes.h"

namespace platform::sound {

inline constexpr const char* kSoundBackendVariable = "HALL_SOUND";

// A loaded sound as the backend keeps it.
class SoundData {
 public:
  virtual ~SoundData() = default;
};

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Opens the device with that many channels (slots 0 .. channels - 1).
  virtual Result Open(int channels) = 0;
  virtual void Close() = 0;
  // Decodes a native file whole, or opens it for streaming.
  virtual Result Load(const std::string& nativePath, bool stream, std::unique_ptr<SoundData>& out) = 0;
  // Starts data on a slot that is not playing; a stream is read as it plays, and
  // streams play side by side like whole sounds.
  virtual bool Play(int slot, SoundData& data, bool stream, bool loop) = 0;
  virtual void Halt(int slot) = 0;
  virtual bool IsPlaying(int slot) = 0;
  virtual void Update() {}
};

// The backend for a new system, chosen as described above.
std::unique_ptr<SoundBackend> CreateSoundBackend();

}  // namespace platform::sound
