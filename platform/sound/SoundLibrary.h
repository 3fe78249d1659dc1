#pragma once
// The names under which the client's sound manager calls the sound system: the sound
// library it was written against, mapped onto SoundSystem (SoundSystem.h). Only the
// calls, types and mode values that the manager uses exist.
//
//   FMOD_System_Create(&system)            CreateSoundSystem
//   system->init(32, 0, nullptr)           SoundSystem::init
//   system->createSound(path, 0x20, 0, &s) decoded whole
//   system->createStream(path, 0x2A, 0, &s) streamed from disk
//   sound->setMode(FMOD_LOOP_NORMAL / FMOD_LOOP_OFF)
//   system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel)
//   channel->getCurrentSound(&s), channel->stop(), channel->isVirtual(&b)
//   system->update(), sound->release(), system->close(), system->release()
//
// Every result is FMOD_OK (0) on success and non-zero otherwise; a channel whose sound has
// ended, was stopped or was replaced answers non-zero (see SoundSystem.h).

#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundClip.h"
#include "platform/sound/SoundSystem.h"

namespace FMOD {
using System = platform::sound::SoundSystem;
using Sound = platform::sound::SoundClip;
using Channel = platform::sound::SoundChannel;
}  // namespace FMOD

using FMOD_RESULT = platform::sound::Result;
inline constexpr FMOD_RESULT FMOD_OK = platform::sound::kOk;

using FMOD_MODE = platform::sound::Mode;
inline constexpr FMOD_MODE FMOD_DEFAULT = 0;
inline constexpr FMOD_MODE FMOD_LOOP_OFF = platform::sound::kModeLoopOff;
inline constexpr FMOD_MODE FMOD_LOOP_NORMAL = platform::sound::kModeLoopNormal;
inline constexpr FMOD_MODE FMOD_2D = platform::sound::kMode2D;
inline constexpr FMOD_MODE FMOD_HARDWARE = platform::sound::kModeHardware;
inline constexpr FMOD_MODE FMOD_CREATESTREAM = platform::sound::kModeCreateStream;

using FMOD_INITFLAGS = platform::sound::InitFlags;
inline constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0;

using FMOD_CHANNELINDEX = platform::sound::ChannelIndex;
inline constexpr FMOD_CHANNELINDEX FMOD_CHANNEL_FREE = platform::sound::kChannelFree;

using FMOD_CREATESOUNDEXINFO = platform::sound::SoundCreateInfo;

inline FMOD_RESULT FMOD_System_Create(FMOD::System** system) { return platform::sound::CreateSoundSystem(system); }
