#include "platform/kernel/Sync.h"

#include "platform/kernel/Thread.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::Storage));
static_assert(alignof(pthread_mutex_t) <= 16);

namespace {

pthread_mutex_t* MutexOf(CRITICAL_SECTION* cs) {
  return reinterpret_cast<pthread_mutex_t*>(cs->Storage);
}

// One lock guards the state of every kernel object, so a wait on several objects sees
// them all at one moment. Each waiting thread sleeps on its own wake-up (Waiter), listed
// with the objects it waits on.
struct WaitState {
  std::mutex lock;
  // Handle -> object; each entry owns one reference of its object.
  std::unordered_map<void*, platform::KernelObject*> handles;
  // Duplicated handles are odd numbers (objects are aligned, so no address is odd) and
  // never -1 or -2, the pseudo-handles.
  std::uintptr_t nextDuplicate = 3;

  // With the lock held: the object of a live handle, or null.
  platform::KernelObject* Find(HANDLE handle) {
    auto it = handles.find(handle);
    return it == handles.end() ? nullptr : it->second;
  }
};

HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

WaitState& State() {
  static WaitState* state = new WaitState;  // never destroyed: threads may outlive statics
  return *state;
}

class Event final : public platform::KernelObject {
 public:
  Event(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
  bool IsSignaled() const override { return signaled_; }
  void OnAcquired() override {
    if (!manualReset_) signaled_ = false;
  }
  void Set(bool on) { signaled_ = on; }

 private:
  bool manualReset_;
  bool signaled_;
};

}  // namespace

namespace platform {

// A thread's wake-up while it waits; its own, so only the threads an object's change
// concerns are woken. Guarded by the wait lock.
struct Waiter {
  std::condition_variable wake;
  bool woken = false;
};

// The waiter lists of the objects (the wait lock held).
struct WaitList {
  static void Add(KernelObject* object, Waiter* waiter) { object->SignalSource()->waiters_.push_back(waiter); }
  static void Remove(KernelObject* object, Waiter* waiter) {
    std::vector<Waiter*>& list = object->SignalSource()->waiters_;
    const auto it = std::find(list.begin(), list.end(), waiter);
    if (it != list.end()) list.erase(it);
  }
  static void Wake(KernelObject* object) {
    for (Waiter* waiter : object->SignalSource()->waiters_) {
      if (waiter->woken) continue;
      waiter->woken = true;
      waiter->wake.notify_one();
    }
  }
};

}  // namespace platform

namespace {

// The calling thread's waiter. It lives as long as the thread, and it is listed only
// while the thread waits, so no other thread reaches it after the thread has gone.
platform::Waiter& ThisWaiter() {
  thread_local platform::Waiter waiter;
  return waiter;
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(MutexOf(cs), &attr);
  pthread_mutexattr_destroy(&attr);
  cs->Initialised = cs;
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
  if (!cs->Initialised) return;
  cs->Initialised = nullptr;
  pthread_mutex_destroy(MutexOf(cs));
}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
  if (cs->Initialised) pthread_mutex_lock(MutexOf(cs));
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) {
  if (!cs->Initialised) return TRUE;
  return pthread_mutex_trylock(MutexOf(cs)) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
  if (cs->Initialised) pthread_mutex_unlock(MutexOf(cs));
}

namespace platform {

KernelObject::KernelObject() = default;
KernelObject::~KernelObject() = default;

HANDLE RegisterHandle(KernelObject* object) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().handles.emplace(object, object);
  return object;
}

KernelObject* AcquireHandle(HANDLE handle) {
  std::lock_guard<std::mutex> guard(State().lock);
  KernelObject* object = State().Find(handle);
  if (object) object->AddRef();
  return object;
}

void ReleaseObject(KernelObject* object) {
  if (object && object->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

WaitLockGuard::WaitLockGuard() { State().lock.lock(); }
WaitLockGuard::~WaitLockGuard() { State().lock.unlock(); }

void NotifyStateChanged(KernelObject* object) {
  if (object) WaitList::Wake(object);
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) {
  platform::KernelObject* object;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    auto it = State().handles.find(handle);
    if (it == State().handles.end()) return FALSE;
    object = it->second;
    State().handles.erase(it);
  }
  platform::ReleaseObject(object);
  return TRUE;
}

HANDLE GetCurrentProcess() { return kCurrentProcess; }
HANDLE GetCurrentThread() { return kCurrentThread; }

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD options) {
  if (target) *target = nullptr;
  if (sourceProcess != kCurrentProcess || targetProcess != kCurrentProcess || !target) {
    if ((options & DUPLICATE_CLOSE_SOURCE) && sourceProcess == kCurrentProcess) CloseHandle(source);
    return FALSE;
  }
  platform::KernelObject* object =
      source == kCurrentThread ? platform::CurrentThreadObject() : platform::AcquireHandle(source);
  if (!object) return FALSE;
  WaitState& state = State();
  {
    std::lock_guard<std::mutex> guard(state.lock);
    HANDLE duplicate = reinterpret_cast<HANDLE>(state.nextDuplicate);
    state.nextDuplicate += 2;
    state.handles.emplace(duplicate, object);  // the reference taken above is the entry's
    *target = duplicate;
  }
  if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
  return TRUE;
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char* name) {
  if (name) return nullptr;
  return platform::RegisterHandle(new Event(manualReset != FALSE, initialState != FALSE));
}

static BOOL SetEventState(HANDLE handle, bool on) {
  WaitState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  auto* event = dynamic_cast<Event*>(state.Find(handle));
  if (!event) return FALSE;
  event->Set(on);
  if (on) platform::WaitList::Wake(event);
  return TRUE;
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) return WAIT_FAILED;
  WaitState& state = State();
  std::unique_lock<std::mutex> lock(state.lock);
  platform::KernelObject* objects[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i)
    if (!(objects[i] = state.Find(handles[i]))) return WAIT_FAILED;
  // The wait holds a reference to each object, so a handle closed meanwhile by another
  // thread cannot free what it looks at.
  for (DWORD i = 0; i < count; ++i) objects[i]->AddRef();
  auto tryAcquire = [&]() -> DWORD {
    if (waitAll) {
      for (DWORD i = 0; i < count; ++i)
        if (!objects[i]->IsSignaled()) return WAIT_TIMEOUT;
      for (DWORD i = 0; i < count; ++i) objects[i]->OnAcquired();
      return WAIT_OBJECT_0;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->IsSignaled()) {
        objects[i]->OnAcquired();
        return WAIT_OBJECT_0 + i;
      }
    }
    return WAIT_TIMEOUT;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  DWORD result = tryAcquire();
  if (result == WAIT_TIMEOUT && milliseconds != 0) {
    platform::Waiter& me = ThisWaiter();
    for (DWORD i = 0; i < count; ++i) platform::WaitList::Add(objects[i], &me);
    while (result == WAIT_TIMEOUT) {
      me.woken = false;
      if (milliseconds == INFINITE) {
        me.wake.wait(lock, [&] { return me.woken; });
      } else if (!me.wake.wait_until(lock, deadline, [&] { return me.woken; })) {
        result = tryAcquire();
        break;
      }
      result = tryAcquire();
    }
    for (DWORD i = 0; i < count; ++i) platform::WaitList::Remove(objects[i], &me);
  }
  lock.unlock();
  for (DWORD i = 0; i < count; ++i) platform::ReleaseObject(objects[i]);
  return result;
}
