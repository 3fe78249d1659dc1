#pragma once
// The sound system: a device with a fixed number of channels, sounds loaded from files
// (decoded whole, or streamed from disk), and sounds played on free channels.
//
// The calls have the shape of the sound library the client was written against (the
// names that client code uses are mapped in SoundLibrary.h); every call returns a Result.
//
// Channels. A channel handle names one play of a sound: its slot and the slot's
// generation at that play. When the sound ends, is stopped, or its sound is released, the
// slot becomes free and the next play on it starts a new generation, so an old handle
// answers kErrInvalidHandle to every call and never reaches a newer sound. Handle objects
// stay valid (and stale) until the system is released; each play costs a few bytes.
//
// Streams: a streamed sound is read from disk while it plays, on a channel of its own
// like any other sound; several streams (and several plays of one) play at once.
//
// Threads: any; one lock per system serialises the calls (the client plays from the UI
// thread and updates from its tick thread).

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/SoundBackend.h"
#include "platform/sound/SoundTypes.h"

namespace platform::sound {

class SoundClip;
class SoundChannel;

class SoundSystem {
 public:
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Opens the device with maxChannels channels (1 .. kMaxChannels); flags must be 0 and
  // extraDriverData null. kErrOutputInit when the device cannot be opened.
  Result init(int maxChannels, InitFlags flags, void* extraDriverData);
  // Stops every channel and closes the device; sounds stay but can no longer play.
  Result close();
  // Closes and frees the system with its sounds and channel handles.
  Result release();
  // The periodic step: channels whose sound has ended become free.
  Result update();

  // Loads a GBK file path (Windows shape) decoded whole; with kModeCreateStream it is
  // streamed instead. kModeLoopNormal makes it loop, kModeLoopOff not (the default).
  Result createSound(const char* path, Mode mode, SoundCreateInfo* info, SoundClip** sound);
  // createSound with kModeCreateStream.
  Result createStream(const char* path, Mode mode, SoundCreateInfo* info, SoundClip** sound);
  // Plays a sound of this system on a free channel (channelIndex kChannelFree; paused
  // false). kErrChannelAlloc when every channel is busy.
  Result playSound(ChannelIndex channelIndex, SoundClip* sound, bool paused, SoundChannel** channel);

  // SoundClip and SoundChannel.
  Result SetLoop(SoundClip* sound, Mode mode);
  Result ReleaseSound(SoundClip* sound);
  Result ChannelSound(const SoundChannel& channel, SoundClip** sound);
  Result StopChannel(const SoundChannel& channel);
  Result ChannelVirtual(const SoundChannel& channel, bool* isVirtual);

 private:
  friend Result CreateSoundSystem(SoundSystem** system);
  struct Slot {
    SoundClip* sound = nullptr;  // null: free
    unsigned generation = 0;
  };

  explicit SoundSystem(std::unique_ptr<SoundBackend> backend);
  // With the lock held: true when the slot still plays; frees it otherwise.
  bool Live(int slot);
  void Free(int slot);
  bool Owns(const SoundClip* sound) const;
  // The live slot a handle names, or -1.
  int SlotOf(const SoundChannel& channel);
  void CloseLocked();

  std::mutex lock_;
  std::unique_ptr<SoundBackend> backend_;
  bool open_ = false;
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<SoundClip>> sounds_;
  std::deque<std::unique_ptr<SoundChannel>> channels_;
};

// Makes a system (not yet open). Free it with release.
Result CreateSoundSystem(SoundSystem** system);

}  // namespace platform::sound
