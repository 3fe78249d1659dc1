#pragma once
// A started program as a waitable kernel object: the process handle of CreateProcessA.
//
// A real child is watched through its pidfd by a thread of its own, which holds a
// reference, reaps the child when it ends, records the exit code and wakes the waiters;
// so closing every handle early neither kills the child nor leaves a zombie behind. A
// simulated child (ProcessLauncher.h) ends when a test says so.
//
// Threads: any. The state is read and changed under the kernel wait lock (Sync.h).

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"

namespace platform {

class ChildProcess final : public KernelObject {
 public:
  // Takes over a started child and its pidfd (closed with the object). Reference count 1;
  // null when no watcher thread can be started (the pidfd is closed, the child left running).
  static ChildProcess* Watch(int pid, int pidfd);
  // A child that exists only for a test, with a made-up id. Reference count 1.
  static ChildProcess* Simulate();
  ~ChildProcess() override;

  bool IsSignaled() const override { return exited_; }

  DWORD Id() const { return id_; }
  // STILL_ACTIVE while the child runs.
  DWORD ExitCode() const;
  bool HasExited() const;
  bool WasTerminated() const;
  // Kills a running child; its exit code becomes code. True also when it had ended.
  bool Terminate(UINT code);
  // A simulated child ends with code (nothing once it has ended).
  void FinishSimulated(DWORD code);

  // A new handle that stands for the child's main thread: signalled when the child ends.
  HANDLE NewThreadHandle();

 private:
  class MainThread;
  ChildProcess(DWORD id, int pidfd) : id_(id), pidfd_(pidfd) {}
  void WatchUntilExit();
  void MarkExited(DWORD code);

  const DWORD id_;
  const int pidfd_;  // -1 for a simulated child
  // Guarded by the wait lock.
  bool exited_ = false;
  bool terminated_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  DWORD terminateCode_ = 0;
};

}  // namespace platform
