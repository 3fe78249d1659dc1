#pragma once
// A sound device for tests: nothing is heard, and the test sees what was loaded and
// played and decides when a sound ends.
//
// "Decoding" checks only that the file can be read and is not empty (an empty file does
// not decode). Sounds play until they are halted or the test finishes them; a looping
// sound too.
//
// Threads: any; the device has its own lock.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/SoundBackend.h"

namespace platform::sound {

class FakeSoundDevice {
 public:
  struct Load {
    std::string path;  // native
    bool stream;
  };
  struct Play {
    int slot;
    std::string path;  // native
    bool stream;
    bool loop;
  };

  // false: opening the device fails (kErrOutputInit), as on a machine without sound.
  void SetAvailable(bool available);
  bool IsOpen() const;
  int Channels() const;
  std::vector<Load> Loads() const;
  std::vector<Play> Plays() const;
  int Halts() const;  // halts of slots that were playing
  bool IsPlaying(int slot) const;
  std::vector<int> PlayingSlots() const;
  // The sound on that slot ends as if it had run out.
  void Finish(int slot);

  // The backend of one system over a device (which it keeps alive).
  static std::unique_ptr<SoundBackend> NewBackend(std::shared_ptr<FakeSoundDevice> device);

 private:
  class Backend;
  mutable std::mutex lock_;
  bool available_ = true;
  bool open_ = false;
  int channels_ = 0;
  std::vector<Load> loads_;
  std::vector<Play> plays_;
  std::vector<bool> playing_;
  int halts_ = 0;
};

// Every SoundSystem created from now on plays on this device; null goes back to the
// HALL_SOUND setting (SoundBackend.h). Systems made earlier keep their backend.
void UseFakeSoundDevice(std::shared_ptr<FakeSoundDevice> device);
// The device installed by UseFakeSoundDevice, or null.
std::shared_ptr<FakeSoundDevice> SelectedFakeSoundDevice();

}  // namespace platform::sound
