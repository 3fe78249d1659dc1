#pragma once
// Result codes, modes and limits of the sound system (SoundSystem.h).

namespace platform::sound {

// Unscoped so that a result compares with 0 the way callers of a sound library expect.
enum Result : int {
  kOk = 0,
  kErrInvalidParam,   // a null pointer, an unknown channel index, a paused start
  kErrInvalidHandle,  // a channel that no longer plays (stopped, ended or replaced)
  kErrUninitialized,  // init has not succeeded, or close has run
  kErrInitialized,    // init twice
  kErrOutputInit,     // the sound device cannot be opened
  kErrFileNotFound,
  kErrFormat,         // the file does not decode
  kErrChannelAlloc,   // every channel is busy
};

using Mode = unsigned int;
inline constexpr Mode kModeLoopOff = 0x00000001;
inline constexpr Mode kModeLoopNormal = 0x00000002;
inline constexpr Mode kMode2D = 0x00000008;
inline constexpr Mode kModeHardware = 0x00000020;  // accepted; every sound is mixed alike
inline constexpr Mode kModeCreateStream = 0x00000080;

using InitFlags = unsigned int;
using ChannelIndex = int;
inline constexpr ChannelIndex kChannelFree = -1;

inline constexpr int kMaxChannels = 4093;

// Extra creation information: none is supported, so only null is passed.
struct SoundCreateInfo;

}  // namespace platform::sound
