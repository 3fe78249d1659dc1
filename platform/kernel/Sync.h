#pragma once
// Critical sections, events, waits and kernel handles.
//
// A CRITICAL_SECTION is recursive. Its first word is non-zero only between
// InitializeCriticalSection and DeleteCriticalSection; entering or leaving a section that
// is not initialised (zero-filled static storage, or after deletion) does nothing.

#include <atomic>
#include <vector>

#include "platform/kernel/WinTypes.h"

struct CRITICAL_SECTION {
  void* Initialised;
  alignas(16) unsigned char Storage[48];
};

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Events. The security attributes are ignored; named events are not supported
// (a non-null name fails).
HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits on events and thread handles. A wait that succeeds on an auto-reset event resets
// it. WaitForMultipleObjects returns WAIT_OBJECT_0 + index of the first signalled handle
// (waitAll false) or WAIT_OBJECT_0 when all are signalled at once (waitAll true).
// Time-outs are measured on the real monotonic clock.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Releases one reference to a kernel handle. An unknown handle gives FALSE.
BOOL CloseHandle(HANDLE handle);

// Pseudo-handles of the calling process and thread. They need no closing, and only
// DuplicateHandle takes them: the current process as the source and target process, the
// current thread (one started by CreateThread) as the handle to duplicate.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

inline constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x00000001;
inline constexpr DWORD DUPLICATE_SAME_ACCESS = 0x00000002;

// A second handle of the same kernel object, which stays alive until both are closed.
// Source and target process must be GetCurrentProcess() (handles never cross processes
// here); access and inheritance are not looked at. DUPLICATE_CLOSE_SOURCE closes the
// source handle, also when the call fails. FALSE, *target null, for an unknown handle.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);

namespace platform {

struct Waiter;
struct WaitList;

// Base of every waitable kernel object. Other platform areas (message queues, processes)
// derive their own objects from it so that the waits above serve them too.
//
// A waiting thread sleeps on a wake-up of its own and lists itself with every object it
// waits on; a change of an object's state wakes only the threads listed with it, so a
// message sent to one thread does not rouse every other thread that waits.
class KernelObject {
 public:
  KernelObject();
  virtual ~KernelObject();
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  // Both are called with the wait lock held.
  virtual bool IsSignaled() const = 0;
  // A wait has been satisfied by this object (auto-reset objects reset here).
  virtual void OnAcquired() {}
  // The object whose state changes this one's signal follows (a second object over the
  // same thing, such as a child process's main thread); waiters list themselves there.
  virtual KernelObject* SignalSource() { return this; }

  // One more reference; pair with ReleaseObject.
  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }

 private:
  friend void ReleaseObject(KernelObject* object);
  friend struct WaitList;
  std::atomic<int> refs_{1};
  std::vector<Waiter*> waiters_;  // under the wait lock: the threads waiting on it now
};

// Registers a new object (its reference count is 1, owned by the handle) and returns its
// handle. An object's first handle is its address; further handles of it (DuplicateHandle)
// are numbers of their own.
HANDLE RegisterHandle(KernelObject* object);
// The object of a live handle with one more reference, or null; pair with ReleaseObject.
KernelObject* AcquireHandle(HANDLE handle);
void ReleaseObject(KernelObject* object);

// The lock that guards the signal state of every kernel object. Change state with it held,
// then, still holding it, call NotifyStateChanged with the object that changed.
//
// The lock and the handle table are never destroyed, and a waiter's wake-up lives as
// long as its thread: a thread still waiting when the process exits never touches an
// object that static destruction has taken away.
class WaitLockGuard {
 public:
  WaitLockGuard();
  ~WaitLockGuard();
  WaitLockGuard(const WaitLockGuard&) = delete;
  WaitLockGuard& operator=(const WaitLockGuard&) = delete;
};
// Wakes the threads that wait on the object now (the wait lock held).
void NotifyStateChanged(KernelObject* object);

}  // namespace platform
