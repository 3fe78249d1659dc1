#pragma once
// The SDL2_mixer device: whole sounds as mixer chunks (any format the mixer decodes,
// MP3 included), streams through the mixer's music player (one at a time).
//
// SDL2_mixer has one device per process, so at most one backend is open at a time; a
// second Open fails with kErrOutputInit until the first is closed.
//
// Threads: called under its SoundSystem's lock; the mixer mixes on SDL's audio thread.

#include <vector>

#include "platform/sound/SoundBackend.h"

namespace platform::sound {

class SdlMixerBackend final : public SoundBackend {
 public:
  SdlMixerBackend() = default;
  ~SdlMixerBackend() override;

  Result Open(int channels) override;
  void Close() override;
  Result Load(const std::string& nativePath, bool stream, std::unique_ptr<SoundData>& out) override;
  bool Play(int slot, SoundData& data, bool stream, bool loop) override;
  void Halt(int slot) override;
  bool IsPlaying(int slot) override;

 private:
  bool open_ = false;
  int musicSlot_ = -1;  // the slot whose stream the music player plays
};

}  // namespace platform::sound
