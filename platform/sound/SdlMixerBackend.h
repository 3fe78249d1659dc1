#pragma once
// The SDL2_mixer device: whole sounds as mixer chunks (any format the mixer decodes,
// MP3 included); streams on ordinary mixer channels, each read from disk by a decoder of
// its own (libsndfile: WAV, FLAC, Ogg, Opus, MP3) while it plays. A stream's channel
// plays a silent loop whose samples a channel effect replaces with the decoded sound,
// converted to the device's format on the way; when a stream that does not loop has run
// out, its channel counts as finished and is halted at the next look.
//
// SDL2_mixer has one device per process, so at most one backend is open at a time; a
// second Open fails with kErrOutputInit until the first is closed.
//
// Threads: called under its SoundSystem's lock; the mixer mixes (and the effects decode)
// on SDL's audio thread. A stream's decoder belongs to its effect: the mixer lets go of it
// when the channel halts.

#include <map>
#include <vector>

#include "platform/sound/SoundBackend.h"

struct Mix_Chunk;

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

  class StreamPlayer;

 private:
  bool open_ = false;
  int frequency_ = 0;
  unsigned short format_ = 0;
  int channels_ = 0;
  std::vector<unsigned char> silence_;  // the bytes of the loop a stream's channel plays
  ::Mix_Chunk* silentLoop_ = nullptr;
  // The slots that play a stream, with the player their effect holds.
  std::map<int, StreamPlayer*> streams_;
};

}  // namespace platform::sound
