/*
 * Keeps a record of loads, plays and halts in a device object that a test and a backend share. The
 * backend writes to the device under the device's lock, and the test reads copies or ends sounds
 * under the same lock. A device accepts one open backend at a time, and its records outlast that
 * backend's closing. The device chosen for new systems is kept apart, process-wide, under a lock
 * of its own.
 */
#include "platform/sound/FakeSoundDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace platform::sound {

namespace {

// Holds no samples, only the path that Play copies into its record.
class FakeData final : public SoundData {
 public:
  explicit FakeData(std::string path) : path(std::move(path)) {}
  std::string path;
};

// A static inside a function is built on first use, so the selection also works during the
// start-up of other static objects.
std::mutex& SelectionLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<FakeSoundDevice>& SelectedDevice() {
  static std::shared_ptr<FakeSoundDevice> device;
  return device;
}

}  // namespace

// Nested in the device so that it can reach the private fields; the shared pointer keeps the
// device alive as long as the backend.
class FakeSoundDevice::Backend final : public SoundBackend {
 public:
  explicit Backend(std::shared_ptr<FakeSoundDevice> device) : device_(std::move(device)) {}
  ~Backend() override { Close(); }

  Result Open(int channels) override {
    std::lock_guard<std::mutex> guard(device_->lock_);
    // Refuses before changing anything, so a failed Open leaves the backend that holds the device
    // undisturbed.
    if (!device_->available_ || device_->open_) return kErrOutputInit;
    device_->open_ = true;
    device_->channels_ = channels;
    device_->playing_.assign(static_cast<std::size_t>(channels), false);
    opened_ = true;
    return kOk;
  }

  void Close() override {
    // Only the backend that opened the device may close it. If A is open and B's Open failed,
    // destroying B must not stop A's sounds.
    if (!opened_) return;
    std::lock_guard<std::mutex> guard(device_->lock_);
    device_->open_ = false;
    // Clears the flags but keeps their number. These stops are not counted as halts.
    device_->playing_.assign(device_->playing_.size(), false);
    opened_ = false;
  }

  Result Load(const std::string& nativePath, bool stream, std::unique_ptr<SoundData>& out) override {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kErrFileNotFound;
    struct stat st;
    // A failing fstat counts as empty, so it too ends in kErrFormat.
    const bool empty = ::fstat(fd, &st) != 0 || st.st_size == 0;
    ::close(fd);
    if (empty) return kErrFormat;
    std::lock_guard<std::mutex> guard(device_->lock_);
    // Reached only by loads that succeed; failed ones leave no record.
    device_->loads_.push_back(FakeSoundDevice::Load{nativePath, stream});
    out = std::make_unique<FakeData>(nativePath);
    return kOk;
  }

  bool Play(int slot, SoundData& data, bool stream, bool loop) override {
    std::lock_guard<std::mutex> guard(device_->lock_);
    if (!opened_ || slot < 0 || slot >= device_->channels_) return false;
    device_->playing_[static_cast<std::size_t>(slot)] = true;
    // The cast relies on data having come from this class's Load.
    device_->plays_.push_back(FakeSoundDevice::Play{slot, static_cast<FakeData&>(data).path, stream, loop});
    return true;
  }

  void Halt(int slot) override {
    std::lock_guard<std::mutex> guard(device_->lock_);
    // Halting an idle or unknown slot changes nothing, so halts_ rises once per play that is
    // really cut short.
    if (slot < 0 || slot >= device_->channels_ || !device_->playing_[static_cast<std::size_t>(slot)]) return;
    device_->playing_[static_cast<std::size_t>(slot)] = false;
    ++device_->halts_;
  }

  // Takes no lock here: the device's method locks the same mutex, which is not recursive.
  bool IsPlaying(int slot) override { return opened_ && device_->IsPlaying(slot); }

 private:
  std::shared_ptr<FakeSoundDevice> device_;
  bool opened_ = false;
};

void FakeSoundDevice::SetAvailable(bool available) {
  std::lock_guard<std::mutex> guard(lock_);
  available_ = available;
}

bool FakeSoundDevice::IsOpen() const {
  std::lock_guard<std::mutex> guard(lock_);
  return open_;
}

int FakeSoundDevice::Channels() const {
  std::lock_guard<std::mutex> guard(lock_);
  return channels_;
}

std::vector<FakeSoundDevice::Load> FakeSoundDevice::Loads() const {
  std::lock_guard<std::mutex> guard(lock_);
  return loads_;
}

std::vector<FakeSoundDevice::Play> FakeSoundDevice::Plays() const {
  std::lock_guard<std::mutex> guard(lock_);
  return plays_;
}

int FakeSoundDevice::Halts() const {
  std::lock_guard<std::mutex> guard(lock_);
  return halts_;
}

bool FakeSoundDevice::IsPlaying(int slot) const {
  std::lock_guard<std::mutex> guard(lock_);
  // Before the first Open the list is empty, so every slot answers false.
  return slot >= 0 && slot < static_cast<int>(playing_.size()) && playing_[static_cast<std::size_t>(slot)];
}

std::vector<int> FakeSoundDevice::PlayingSlots() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<int> slots;
  for (std::size_t i = 0; i < playing_.size(); ++i)
    if (playing_[i]) slots.push_back(static_cast<int>(i));
  return slots;
}

// Leaves halts_ alone; the sound system notices the end when it next asks IsPlaying.
void FakeSoundDevice::Finish(int slot) {
  std::lock_guard<std::mutex> guard(lock_);
  if (slot >= 0 && slot < static_cast<int>(playing_.size())) playing_[static_cast<std::size_t>(slot)] = false;
}

std::unique_ptr<SoundBackend> FakeSoundDevice::NewBackend(std::shared_ptr<FakeSoundDevice> device) {
  return std::make_unique<Backend>(std::move(device));
}

void UseFakeSoundDevice(std::shared_ptr<FakeSoundDevice> device) {
  std::lock_guard<std::mutex> guard(SelectionLock());
  // Backends hold their own reference, so changing the selection does not destroy a device still
  // in use.
  SelectedDevice() = std::move(device);
}

std::shared_ptr<FakeSoundDevice> SelectedFakeSoundDevice() {
  std::lock_guard<std::mutex> guard(SelectionLock());
  return SelectedDevice();
}

}  // namespace platform::sound
