#include "platform/sound/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>

namespace platform::sound {

namespace {

std::atomic<bool> g_deviceTaken{false};

class ChunkData final : public SoundData {
 public:
  explicit ChunkData(Mix_Chunk* chunk) : chunk_(chunk) {}
  ~ChunkData() override { Mix_FreeChunk(chunk_); }  // halts the channels that play it
  Mix_Chunk* Chunk() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
};

class MusicData final : public SoundData {
 public:
  explicit MusicData(Mix_Music* music) : music_(music) {}
  ~MusicData() override { Mix_FreeMusic(music_); }  // halts it when it plays
  Mix_Music* Music() const { return music_; }

 private:
  Mix_Music* music_;
};

}  // namespace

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
  open_ = true;
  musicSlot_ = -1;
  return kOk;
}

void SdlMixerBackend::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  musicSlot_ = -1;
  g_deviceTaken = false;
}

Result SdlMixerBackend::Load(const std::string& nativePath, bool stream, std::unique_ptr<SoundData>& out) {
  if (!open_) return kErrUninitialized;
  if (stream) {
    Mix_Music* music = Mix_LoadMUS(nativePath.c_str());
    if (!music) return kErrFormat;
    out = std::make_unique<MusicData>(music);
  } else {
    Mix_Chunk* chunk = Mix_LoadWAV(nativePath.c_str());
    if (!chunk) return kErrFormat;
    out = std::make_unique<ChunkData>(chunk);
  }
  return kOk;
}

bool SdlMixerBackend::Play(int slot, SoundData& data, bool stream, bool loop) {
  if (!open_) return false;
  if (stream) {
    auto& music = static_cast<MusicData&>(data);
    // Loops: -1 forever; 1 plays once.
    if (Mix_PlayMusic(music.Music(), loop ? -1 : 1) != 0) return false;
    musicSlot_ = slot;
    return true;
  }
  auto& chunk = static_cast<ChunkData&>(data);
  if (slot == musicSlot_) musicSlot_ = -1;  // that stream has ended: the slot was free
  return Mix_PlayChannel(slot, chunk.Chunk(), loop ? -1 : 0) == slot;
}

void SdlMixerBackend::Halt(int slot) {
  if (!open_) return;
  if (slot == musicSlot_) {
    Mix_HaltMusic();
    musicSlot_ = -1;
    return;
  }
  Mix_HaltChannel(slot);
}

bool SdlMixerBackend::IsPlaying(int slot) {
  if (!open_) return false;
  if (slot == musicSlot_) return Mix_PlayingMusic() != 0;
  return Mix_Playing(slot) != 0;
}

}  // namespace platform::sound
