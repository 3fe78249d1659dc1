#pragma once
// A sound loaded by a SoundSystem (createSound, createStream). It belongs to its system
// and lives until released there or with the system.
//
// Threads: any; calls go through the system's lock.

#include <memory>
#include <string>

#include "platform/sound/SoundBackend.h"
#include "platform/sound/SoundTypes.h"

namespace platform::sound {

class SoundSystem;

class SoundClip {
 public:
  SoundClip(SoundSystem* system, std::string path, bool stream, bool loop, std::unique_ptr<SoundData> data)
      : system_(system), path_(std::move(path)), stream_(stream), loop_(loop), data_(std::move(data)) {}

  // kModeLoopNormal: loops from the next play on; kModeLoopOff: plays once.
  Result setMode(Mode mode);
  // Stops its channels and frees it; the pointer is then gone.
  Result release();

  const std::string& Path() const { return path_; }  // the native file
  bool IsStream() const { return stream_; }

 private:
  friend class SoundSystem;
  SoundSystem* system_;
  std::string path_;
  bool stream_;
  bool loop_;  // guarded by the system's lock
  std::unique_ptr<SoundData> data_;  // null after the system closed
};

}  // namespace platform::sound
