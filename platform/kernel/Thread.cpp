/*
 * Runs each created thread on a detached pthread and ties it to a reference-counted kernel object,
 * so that the shared waits can see it end. CreateThread registers the handle, starts Main and
 * blocks until the new thread has published its id; Main runs the routine, then Finish stores the
 * exit code and wakes the waiters. The wait lock guards the exit code and the finished flag, while
 * startLock_ guards the id. Calls that take a thread handle borrow a reference through ThreadOf
 * and release it before they return.
 */
#include "platform/kernel/Thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/kernel/Sync.h"

namespace {

class ThreadObject final : public platform::KernelObject {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE routine, void* parameter)
      : routine_(routine), parameter_(parameter) {}

  bool IsSignaled() const override { return finished_; }

  static void* Main(void* self) {
    auto* thread = static_cast<ThreadObject*>(self);
    t_current = thread;
    {
      std::lock_guard<std::mutex> guard(thread->startLock_);
      thread->id_ = GetCurrentThreadId();
    }
    thread->started_.notify_all();
    const DWORD code = thread->routine_(thread->parameter_);
    // An abandoned thread (TerminateThread) has its end already: its code stays.
    Finish(thread, code);
    // Cleared before the release, because thread_local destructors run after Main returns and
    // could otherwise reach a deleted object through CurrentThreadObject.
    t_current = nullptr;
    platform::ReleaseObject(thread);  // the running thread's own reference
    return nullptr;
  }

  // Ends the thread object with the code unless it has ended already; true when this did.
  static bool Finish(ThreadObject* thread, DWORD code) {
    platform::WaitLockGuard guard;
    // The first end wins: after TerminateThread with code 5, a routine that later returns 0 leaves
    // 5 in place and wakes nobody again.
    if (thread->finished_) return false;
    thread->exitCode_ = code;
    thread->finished_ = true;
    platform::NotifyStateChanged(thread);
    return true;
  }

  static thread_local ThreadObject* t_current;

  DWORD WaitForId() {
    std::unique_lock<std::mutex> lock(startLock_);
    // The predicate covers a thread that published its id before this wait began; 0 means not
    // published yet.
    started_.wait(lock, [this] { return id_ != 0; });
    return id_;
  }

  DWORD Id() {
    std::lock_guard<std::mutex> guard(startLock_);
    return id_;
  }

  // Read with the wait lock held.
  DWORD exitCode_ = STILL_ACTIVE;
  bool finished_ = false;

 private:
  LPTHREAD_START_ROUTINE routine_;
  void* parameter_;
  std::mutex startLock_;
  std::condition_variable started_;
  DWORD id_ = 0;
};

thread_local ThreadObject* ThreadObject::t_current = nullptr;

// On success the caller owns the reference taken here and must release it. A live handle of
// another kind, such as an event, gives null and its reference is dropped at once.
ThreadObject* ThreadOf(HANDLE handle) {
  platform::KernelObject* object = platform::AcquireHandle(handle);
  auto* thread = dynamic_cast<ThreadObject*>(object);
  if (!thread) platform::ReleaseObject(object);
  return thread;
}

}  // namespace

HANDLE CreateThread(void*, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
  if (!routine || creationFlags != 0) return nullptr;
  auto* thread = new ThreadObject(routine, parameter);
  // Taken before the start, since a short routine may reach its own release before pthread_create
  // returns here.
  thread->AddRef();  // released by the thread when it ends
  HANDLE handle = platform::RegisterHandle(thread);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stackSize) {
    // pthread_attr_setstacksize rejects sizes below this minimum, so small requests are raised to
    // it; 0 keeps the default size.
    const SIZE_T least = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
    pthread_attr_setstacksize(&attr, stackSize < least ? least : stackSize);
  }
  pthread_t native;
  const int rc = pthread_create(&native, &attr, &ThreadObject::Main, thread);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // Main never ran, so its reference is dropped here; closing the handle then drops the last one
    // and deletes the object.
    platform::ReleaseObject(thread);
    CloseHandle(handle);
    return nullptr;
  }
  const DWORD id = thread->WaitForId();
  if (threadId) *threadId = id;
  return handle;
}

std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*routine)(void*), void* parameter,
                              unsigned initFlag, unsigned* threadId) {
  static_assert(std::is_same_v<unsigned, DWORD>, "the runtime's thread routine is a thread routine");
  if (!routine || initFlag != 0) {
    errno = EINVAL;
    return 0;
  }
  DWORD id = 0;
  HANDLE handle = CreateThread(security, stackSize, routine, parameter, 0, &id);
  if (!handle) {
    errno = EAGAIN;
    return 0;
  }
  if (threadId) *threadId = id;
  return reinterpret_cast<std::uintptr_t>(handle);
}

BOOL TerminateThread(HANDLE handle, DWORD exitCode) {
  ThreadObject* thread = ThreadOf(handle);
  if (!thread) return FALSE;
  ThreadObject::Finish(thread, exitCode);
  platform::ReleaseObject(thread);
  return TRUE;
}

platform::KernelObject* platform::CurrentThreadObject() {
  ThreadObject* thread = ThreadObject::t_current;
  if (thread) thread->AddRef();
  return thread;
}

DWORD GetCurrentThreadId() {
  thread_local const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
  return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
  ThreadObject* thread = ThreadOf(handle);
  if (!thread) return FALSE;
  {
    // Pairs with the lock in Finish; until that has run, the code read is STILL_ACTIVE (259).
    platform::WaitLockGuard guard;
    if (exitCode) *exitCode = thread->exitCode_;
  }
  platform::ReleaseObject(thread);
  return TRUE;
}

DWORD GetThreadId(HANDLE handle) {
  ThreadObject* thread = ThreadOf(handle);
  if (!thread) return 0;
  const DWORD id = thread->Id();
  platform::ReleaseObject(thread);
  return id;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (milliseconds == INFINITE) {
    // pause returns after a signal handler has run, so only the loop makes the sleep endless.
    for (;;) ::pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {
thread_local DWORD t_lastError = 0;
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }
