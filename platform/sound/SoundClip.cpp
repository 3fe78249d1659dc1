/*
 * Forwards to the owning system, which checks the clip under its lock.
 */
#include "platform/sound/SoundClip.h"

#include "platform/sound/SoundSystem.h"

namespace platform::sound {

Result SoundClip::setMode(Mode mode) { return system_->SetLoop(this, mode); }

Result SoundClip::release() { return system_->ReleaseSound(this); }

}  // namespace platform::sound
