/*
 * Manages sounds and their plays on top of a backend. A clip is loaded and kept here, then
 * playSound puts it on the first free slot and hands out a channel naming that slot and its
 * generation. Later calls on the channel are checked against the slot, which turns stale handles
 * away. The lock of a system guards its slots, clips and backend, and the helpers without a lock
 * of their own expect the caller to hold it. A separate process-wide list owns the systems until
 * they are released.
 */
#include "platform/sound/SoundSystem.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/kernel/Path.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundClip.h"

namespace platform::sound {

namespace {

// Owner of every system between CreateSoundSystem and release.
struct Systems {
  // Guards only the list; it is not held while a system is being closed or destroyed.
  std::mutex lock;
  std::vector<std::unique_ptr<SoundSystem>> all;
};

Systems& AllSystems() {
  static Systems* systems = new Systems;  // never destroyed: a system may be released at exit
  return *systems;
}

}  // namespace

Result CreateSoundSystem(SoundSystem** system) {
  if (!system) return kErrInvalidParam;
  std::unique_ptr<SoundSystem> made(new SoundSystem(CreateSoundBackend()));
  *system = made.get();
  Systems& systems = AllSystems();
  std::lock_guard<std::mutex> guard(systems.lock);
  systems.all.push_back(std::move(made));
  return kOk;
}

SoundSystem::SoundSystem(std::unique_ptr<SoundBackend> backend) : backend_(std::move(backend)) {}

SoundSystem::~SoundSystem() {
  std::lock_guard<std::mutex> guard(lock_);
  CloseLocked();
}

Result SoundSystem::init(int maxChannels, InitFlags flags, void* extraDriverData) {
  if (maxChannels < 1 || maxChannels > kMaxChannels || flags != 0 || extraDriverData) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(lock_);
  if (open_) return kErrInitialized;
  // If the backend refuses, the system stays closed and init can be tried again.
  const Result opened = backend_->Open(maxChannels);
  if (opened != kOk) return opened;
  // Generations go on from the earlier opening, so no handle of it comes back to life.
  slots_.resize(static_cast<std::size_t>(maxChannels));
  open_ = true;
  return kOk;
}

// Needs lock_ held. Slots are halted first, then the data is freed, and the device closes last, so
// no data is freed while it plays or after its device has gone.
void SoundSystem::CloseLocked() {
  if (!open_) return;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
    if (slots_[i].sound) {
      backend_->Halt(i);
      Free(i);
    }
  // The clips themselves stay valid as objects, but playSound refuses them from now on, even after
  // another init.
  for (auto& sound : sounds_) sound->data_.reset();
  backend_->Close();
  open_ = false;
}

Result SoundSystem::close() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!open_) return kErrUninitialized;
  CloseLocked();
  return kOk;
}

Result SoundSystem::release() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    CloseLocked();
  }
  // Declared outside the block so that the destructor runs after the list's lock is dropped.
  std::unique_ptr<SoundSystem> self;
  {
    Systems& systems = AllSystems();
    std::lock_guard<std::mutex> guard(systems.lock);
    auto it = std::find_if(systems.all.begin(), systems.all.end(), [this](const auto& s) { return s.get() == this; });
    if (it == systems.all.end()) return kErrInvalidHandle;
    self = std::move(*it);
    systems.all.erase(it);
  }
  return kOk;  // self, and with it this system, goes here
}

Result SoundSystem::update() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!open_) return kErrUninitialized;
  backend_->Update();
  // Called for its side effect: a slot whose sound has ended is freed.
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) Live(i);
  return kOk;
}

Result SoundSystem::createSound(const char* path, Mode mode, SoundCreateInfo* info, SoundClip** sound) {
  if (!path || !sound || info) return kErrInvalidParam;
  const bool stream = (mode & kModeCreateStream) != 0;
  // With both loop bits set, off wins.
  const bool loop = (mode & kModeLoopNormal) != 0 && !(mode & kModeLoopOff);
  const std::string native = platform::NativePath(path);
  std::lock_guard<std::mutex> guard(lock_);
  if (!open_) return kErrUninitialized;
  struct stat st;
  // A directory is rejected here as not found, before the backend sees it.
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kErrFileNotFound;
  std::unique_ptr<SoundData> data;
  const Result loaded = backend_->Load(native, stream, data);
  if (loaded != kOk) return loaded;
  // The list holds pointers, so the address handed out stays good when the list grows.
  sounds_.push_back(std::make_unique<SoundClip>(this, native, stream, loop, std::move(data)));
  *sound = sounds_.back().get();
  return kOk;
}

Result SoundSystem::createStream(const char* path, Mode mode, SoundCreateInfo* info, SoundClip** sound) {
  return createSound(path, mode | kModeCreateStream, info, sound);
}

Result SoundSystem::playSound(ChannelIndex channelIndex, SoundClip* sound, bool paused, SoundChannel** channel) {
  if (channelIndex != kChannelFree || paused || !sound) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(lock_);
  if (!open_) return kErrUninitialized;
  // Owns compares addresses only and comes first, so a pointer to a released clip is not followed.
  if (!Owns(sound) || !sound->data_) return kErrInvalidParam;
  int slot = -1;
  // Takes the lowest free slot, clearing ended ones on the way: with 0 and 1 playing and 2 just
  // ended, the result is 2.
  for (int i = 0; i < static_cast<int>(slots_.size()) && slot < 0; ++i)
    if (!Live(i)) slot = i;
  if (slot < 0) return kErrChannelAlloc;
  // The slot is changed only after the backend has started, so a failure leaves it free with its
  // old generation.
  if (!backend_->Play(slot, *sound->data_, sound->stream_, sound->loop_)) return kErrChannelAlloc;
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  // A channel from the slot's earlier play holds, say, 4; the slot now says 5, so that channel no
  // longer matches.
  ++s.generation;
  s.sound = sound;
  // Kept after the play ends, so that a caller's old pointer can still be asked and answers
  // kErrInvalidHandle.
  channels_.push_back(std::make_unique<SoundChannel>(this, slot, s.generation));
  if (channel) *channel = channels_.back().get();
  return kOk;
}

Result SoundSystem::SetLoop(SoundClip* sound, Mode mode) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!Owns(sound)) return kErrInvalidParam;
  // A mode with neither loop bit leaves the setting as it was. Running plays are not touched,
  // since the backend got the flag when they started.
  if (mode & kModeLoopOff)
    sound->loop_ = false;
  else if (mode & kModeLoopNormal)
    sound->loop_ = true;
  return kOk;
}

Result SoundSystem::ReleaseSound(SoundClip* sound) {
  // Declared before the guard, so the clip is destroyed after the lock is released.
  std::unique_ptr<SoundClip> gone;
  std::lock_guard<std::mutex> guard(lock_);
  auto it = std::find_if(sounds_.begin(), sounds_.end(), [sound](const auto& s) { return s.get() == sound; });
  if (it == sounds_.end()) return kErrInvalidParam;
  // One clip may be playing on several slots, so the search does not stop at the first.
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
    if (slots_[i].sound == sound) {
      backend_->Halt(i);
      Free(i);
    }
  gone = std::move(*it);
  sounds_.erase(it);
  return kOk;
}

Result SoundSystem::ChannelSound(const SoundChannel& channel, SoundClip** sound) {
  if (!sound) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(lock_);
  const int slot = SlotOf(channel);
  if (slot < 0) return kErrInvalidHandle;
  *sound = slots_[static_cast<std::size_t>(slot)].sound;
  return kOk;
}

Result SoundSystem::StopChannel(const SoundChannel& channel) {
  std::lock_guard<std::mutex> guard(lock_);
  const int slot = SlotOf(channel);
  if (slot < 0) return kErrInvalidHandle;
  backend_->Halt(slot);
  Free(slot);
  return kOk;
}

Result SoundSystem::ChannelVirtual(const SoundChannel& channel, bool* isVirtual) {
  if (!isVirtual) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(lock_);
  if (SlotOf(channel) < 0) return kErrInvalidHandle;
  *isVirtual = false;
  return kOk;
}

// Needs lock_ held and a slot in range. Asking is what frees an ended slot, so the answer can
// change the state.
bool SoundSystem::Live(int slot) {
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  if (!s.sound) return false;
  if (backend_->IsPlaying(slot)) return true;
  Free(slot);
  return false;
}

// The generation stays, as the next play has to count on from it.
void SoundSystem::Free(int slot) { slots_[static_cast<std::size_t>(slot)].sound = nullptr; }

bool SoundSystem::Owns(const SoundClip* sound) const {
  return std::any_of(sounds_.begin(), sounds_.end(), [sound](const auto& s) { return s.get() == sound; });
}

int SoundSystem::SlotOf(const SoundChannel& channel) {
  if (!open_) return -1;
  const int slot = channel.Slot();
  // A channel from an opening with 32 slots may name slot 20 after a new one with 8.
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return -1;
  if (slots_[static_cast<std::size_t>(slot)].generation != channel.Generation()) return -1;
  return Live(slot) ? slot : -1;
}

}  // namespace platform::sound
