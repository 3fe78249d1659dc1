#include "platform/kernel/Process.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"

namespace {

// A process watched through its pidfd by a detached thread that holds one reference and
// marks the object ended when the process is gone.
class OpenedProcess final : public platform::KernelObject {
 public:
  explicit OpenedProcess(int pidfd) : pidfd_(pidfd) {}
  ~OpenedProcess() override {
    if (pidfd_ >= 0) ::close(pidfd_);
  }
  bool IsSignaled() const override { return ended_; }

  bool StartWatch() {
    AddRef();  // the watcher's
    try {
      std::thread([this] { Watch(); }).detach();
    } catch (const std::system_error&) {
      platform::ReleaseObject(this);
      return false;
    }
    return true;
  }

 private:
  void Watch() {
    pollfd entry{pidfd_, POLLIN, 0};
    while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
    }
    {
      platform::WaitLockGuard guard;
      ended_ = true;
      platform::NotifyStateChanged(this);
    }
    platform::ReleaseObject(this);
  }

  const int pidfd_;
  bool ended_ = false;  // under the wait lock
};

// The calling process: alive as long as anyone can wait for it.
class OwnProcess final : public platform::KernelObject {
 public:
  bool IsSignaled() const override { return false; }
};

}  // namespace

namespace platform {

// Through the system call: the glibc header of this release lacks C linkage for C++.
int PidfdOpen(int pid) { return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)); }

}  // namespace platform

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  if (processId == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (processId == GetCurrentProcessId()) return platform::RegisterHandle(new OwnProcess);
  const int pidfd = platform::PidfdOpen(static_cast<int>(processId));
  if (pidfd < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* process = new OpenedProcess(pidfd);
  if (!process->StartWatch()) {
    platform::ReleaseObject(process);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return platform::RegisterHandle(process);
}
