#pragma once
// One play of a sound (SoundSystem::playSound): the slot it plays on and the slot's
// generation at that play. Once the play is over every call answers kErrInvalidHandle and
// leaves its out values untouched.
//
// Threads: any; calls go through the system's lock.

#include "platform/sound/SoundTypes.h"

namespace platform::sound {

class SoundClip;
class SoundSystem;

class SoundChannel {
 public:
  SoundChannel(SoundSystem* system, int slot, unsigned generation)
      : system_(system), slot_(slot), generation_(generation) {}

  // The sound this channel plays.
  Result getCurrentSound(SoundClip** sound) const;
  Result stop();
  // false while the channel plays (this system mixes every channel it plays; none is
  // ever virtual); kErrInvalidHandle once it no longer plays.
  Result isVirtual(bool* isVirtual) const;

  int Slot() const { return slot_; }
  unsigned Generation() const { return generation_; }

 private:
  SoundSystem* system_;
  int slot_;
  unsigned generation_;
};

}  // namespace platform::sound
