#include "platform/shell/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// Ids of simulated children lie above every real process id (pid_max is at most 2^22).
std::atomic<DWORD> g_nextSimulatedId{0x40000000u};

// Through the system call: the glibc header of this release lacks C linkage for C++.
int PidfdSendSignal(int pidfd, int signal) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

}  // namespace

// The main thread's handle: a second kernel object over the same child.
class ChildProcess::MainThread final : public KernelObject {
 public:
  explicit MainThread(ChildProcess* process) : process_(process) { process_->AddRef(); }
  ~MainThread() override { ReleaseObject(process_); }
  bool IsSignaled() const override { return process_->IsSignaled(); }
  KernelObject* SignalSource() override { return process_; }

 private:
  ChildProcess* process_;
};

ChildProcess* ChildProcess::Watch(int pid, int pidfd) {
  auto* child = new ChildProcess(static_cast<DWORD>(pid), pidfd);
  child->AddRef();  // the watcher's reference
  try {
    std::thread([child] {
      child->WatchUntilExit();
      ReleaseObject(child);
    }).detach();
  } catch (const std::system_error&) {
    ReleaseObject(child);  // the watcher's
    ReleaseObject(child);  // closes the pidfd
    return nullptr;
  }
  return child;
}

ChildProcess* ChildProcess::Simulate() { return new ChildProcess(g_nextSimulatedId.fetch_add(1), -1); }

ChildProcess::~ChildProcess() {
  if (pidfd_ >= 0) ::close(pidfd_);
}

void ChildProcess::WatchUntilExit() {
  pollfd p{pidfd_, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
  siginfo_t info{};
  int rc;
  do {
    rc = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_), &info, WEXITED);
  } while (rc < 0 && errno == EINTR);
  DWORD code = 1;  // reaped elsewhere (SIGCHLD ignored): the status is lost
  bool killed = false;
  if (rc == 0) {
    if (info.si_code == CLD_EXITED) {
      code = static_cast<DWORD>(info.si_status) & 0xFF;
    } else {
      code = 128 + static_cast<DWORD>(info.si_status);
      killed = info.si_status == SIGKILL;
    }
  }
  WaitLockGuard guard;
  if (killed && terminated_) code = terminateCode_;
  MarkExited(code);
}

void ChildProcess::MarkExited(DWORD code) {
  exited_ = true;
  exitCode_ = code;
  NotifyStateChanged(this);
}

DWORD ChildProcess::ExitCode() const {
  WaitLockGuard guard;
  return exitCode_;
}

bool ChildProcess::HasExited() const {
  WaitLockGuard guard;
  return exited_;
}

bool ChildProcess::WasTerminated() const {
  WaitLockGuard guard;
  return terminated_;
}

bool ChildProcess::Terminate(UINT code) {
  WaitLockGuard guard;
  if (exited_) return true;
  if (pidfd_ < 0) {
    terminated_ = true;
    MarkExited(code);
    return true;
  }
  // The pidfd refers to this child alone, so a reused id is never hit. The wait lock is
  // held, so the watcher records the death only after the code below is in place.
  // ESRCH: it has just ended on its own (the watcher records that).
  if (PidfdSendSignal(pidfd_, SIGKILL) != 0) return errno == ESRCH;
  if (!terminated_) {
    terminated_ = true;
    terminateCode_ = code;
  }
  return true;
}

void ChildProcess::FinishSimulated(DWORD code) {
  WaitLockGuard guard;
  if (pidfd_ >= 0 || exited_) return;
  MarkExited(code);
}

HANDLE ChildProcess::NewThreadHandle() { return RegisterHandle(new MainThread(this)); }

}  // namespace platform
