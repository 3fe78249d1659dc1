#include "platform/sound/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <sndfile.h>

#include <atomic>
#include <cstring>

namespace platform::sound {

namespace {

std::atomic<bool> g_deviceTaken{false};

// Frames decoded per read of a stream.
constexpr sf_count_t kDecodeFrames = 1024;
// The silent loop of a stream's channel, in bytes.
constexpr int kSilenceBytes = 4096;

class ChunkData final : public SoundData {
 public:
  explicit ChunkData(Mix_Chunk* chunk) : chunk_(chunk) {}
  ~ChunkData() override { Mix_FreeChunk(chunk_); }  // halts the channels that play it
  Mix_Chunk* Chunk() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
};

// A streamed sound: only its file; every play opens a decoder of its own.
class StreamData final : public SoundData {
 public:
  explicit StreamData(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

SNDFILE* OpenDecoder(const std::string& path, SF_INFO* info) {
  std::memset(info, 0, sizeof *info);
  return sf_open(path.c_str(), SFM_READ, info);
}

}  // namespace

// One play of a stream: its decoder and the converter to the device's format. Made by
// Play, then owned by the channel's effect (the mixer's C interface holds it as a plain
// pointer), which frees it when the mixer removes the effect.
class SdlMixerBackend::StreamPlayer {
 public:
  static StreamPlayer* Open(const std::string& path, bool loop, int frequency, unsigned short format,
                            int channels) {
    SF_INFO info;
    SNDFILE* file = OpenDecoder(path, &info);
    if (!file) return nullptr;
    SDL_AudioStream* converter = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info.channels), info.samplerate,
                                                    format, static_cast<Uint8>(channels), frequency);
    if (!converter) {
      sf_close(file);
      return nullptr;
    }
    return new StreamPlayer(file, converter, info.channels, loop);
  }

  ~StreamPlayer() {
    SDL_FreeAudioStream(converter_);
    sf_close(file_);
  }

  bool Finished() const { return finished_.load(); }

  // The channel effect: the silent loop's bytes become the stream's.
  static void Effect(int, void* stream, int length, void* self) {
    static_cast<StreamPlayer*>(self)->Fill(static_cast<Uint8*>(stream), length);
  }
  static void Done(int, void* self) { delete static_cast<StreamPlayer*>(self); }

 private:
  StreamPlayer(SNDFILE* file, SDL_AudioStream* converter, int fileChannels, bool loop)
      : file_(file), converter_(converter), fileChannels_(fileChannels), loop_(loop),
        frames_(static_cast<std::size_t>(kDecodeFrames * fileChannels)) {}

  void Fill(Uint8* out, int length) {
    int filled = 0;
    while (filled < length) {
      const int got = SDL_AudioStreamGet(converter_, out + filled, length - filled);
      if (got > 0) {
        filled += got;
        continue;
      }
      if (got < 0 || !Decode()) break;
    }
    // The channel's own bytes are silence already; past the end they stay so.
    if (filled < length && drained_ && SDL_AudioStreamAvailable(converter_) == 0) finished_.store(true);
  }

  // Feeds the converter with the next frames; false when nothing more will come.
  bool Decode() {
    if (drained_) return false;
    sf_count_t read = sf_readf_float(file_, frames_.data(), kDecodeFrames);
    if (read <= 0 && loop_ && !emptyLoop_) {
      // An empty file must not make a looping stream spin.
      emptyLoop_ = sf_seek(file_, 0, SEEK_SET) != 0 || (read = sf_readf_float(file_, frames_.data(), kDecodeFrames)) <= 0;
    }
    if (read <= 0) {
      SDL_AudioStreamFlush(converter_);
      drained_ = true;
      return SDL_AudioStreamAvailable(converter_) > 0;
    }
    SDL_AudioStreamPut(converter_, frames_.data(), static_cast<int>(read * fileChannels_ * sizeof(float)));
    return true;
  }

  SNDFILE* file_;
  SDL_AudioStream* converter_;
  const int fileChannels_;
  const bool loop_;
  std::vector<float> frames_;
  bool drained_ = false;    // audio thread only
  bool emptyLoop_ = false;  // audio thread only
  std::atomic<bool> finished_{false};
};

SdlMixerBackend::~SdlMixerBackend() { Close(); }

Result SdlMixerBackend::Open(int channels) {
  if (open_ || g_deviceTaken.exchange(true)) return kErrOutputInit;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    g_deviceTaken = false;
    return kErrOutputInit;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC);  // decoders that are missing just fail to load
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceTaken = false;
    return kErrOutputInit;
  }
  Mix_AllocateChannels(channels);
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  // Silence of the device's format: 0 for signed samples, the midpoint for unsigned ones.
  silence_.assign(kSilenceBytes, SDL_AUDIO_ISSIGNED(format_) ? 0 : 0x80);
  silentLoop_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
  open_ = true;
  return kOk;
}

void SdlMixerBackend::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);  // every stream's effect lets go of its player here
  streams_.clear();
  if (silentLoop_) Mix_FreeChunk(silentLoop_);
  silentLoop_ = nullptr;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  g_deviceTaken = false;
}

Result SdlMixerBackend::Load(const std::string& nativePath, bool stream, std::unique_ptr<SoundData>& out) {
  if (!open_) return kErrUninitialized;
  if (stream) {
    // Only checked here; each play opens its own decoder.
    SF_INFO info;
    SNDFILE* file = OpenDecoder(nativePath, &info);
    if (!file) return kErrFormat;
    sf_close(file);
    out = std::make_unique<StreamData>(nativePath);
  } else {
    Mix_Chunk* chunk = Mix_LoadWAV(nativePath.c_str());
    if (!chunk) return kErrFormat;
    out = std::make_unique<ChunkData>(chunk);
  }
  return kOk;
}

bool SdlMixerBackend::Play(int slot, SoundData& data, bool stream, bool loop) {
  if (!open_) return false;
  if (!stream) return Mix_PlayChannel(slot, static_cast<ChunkData&>(data).Chunk(), loop ? -1 : 0) == slot;
  StreamPlayer* player = StreamPlayer::Open(static_cast<StreamData&>(data).Path(), loop, frequency_, format_, channels_);
  if (!player || !silentLoop_) {
    delete player;
    return false;
  }
  // The effect goes on first: a channel that is not playing keeps its effects, and the
  // silence it starts is never heard as such.
  if (Mix_RegisterEffect(slot, &StreamPlayer::Effect, &StreamPlayer::Done, player) == 0) {
    delete player;
    return false;
  }
  if (Mix_PlayChannel(slot, silentLoop_, -1) != slot) {
    Mix_UnregisterEffect(slot, &StreamPlayer::Effect);  // frees the player
    return false;
  }
  streams_[slot] = player;
  return true;
}

void SdlMixerBackend::Halt(int slot) {
  if (!open_) return;
  streams_.erase(slot);
  Mix_HaltChannel(slot);
}

bool SdlMixerBackend::IsPlaying(int slot) {
  if (!open_) return false;
  auto stream = streams_.find(slot);
  if (stream != streams_.end() && stream->second->Finished()) {
    Halt(slot);
    return false;
  }
  return Mix_Playing(slot) != 0;
}

}  // namespace platform::sound
