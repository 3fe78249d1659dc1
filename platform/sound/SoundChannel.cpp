/*
 * Passes each call on to the system with the channel itself as the handle, so the system can check
 * slot and generation.
 */
#include "platform/sound/SoundChannel.h"

#include "platform/sound/SoundSystem.h"

namespace platform::sound {

Result SoundChannel::getCurrentSound(SoundClip** sound) const { return system_->ChannelSound(*this, sound); }

Result SoundChannel::stop() { return system_->StopChannel(*this); }

Result SoundChannel::isVirtual(bool* isVirtual) const { return system_->ChannelVirtual(*this, isVirtual); }

}  // namespace platform::sound
