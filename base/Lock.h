#pragma once
// MTS::_Lock: a recursive critical section; MTS::_AutoLock: its scoped guard.
// Entering or leaving a lock that is not initialised (static storage before its
// constructor ran, or after its destructor) does nothing.

#include "platform/kernel/Sync.h"

namespace MTS {

class _Lock {
 public:
  _Lock() { InitializeCriticalSection(&section_); }
  ~_Lock() { DeleteCriticalSection(&section_); }
  _Lock(const _Lock&) = delete;
  _Lock& operator=(const _Lock&) = delete;

  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }
  bool IsInitialised() const { return section_.Initialised != nullptr; }

 private:
  CRITICAL_SECTION section_;
};

class _AutoLock {
 public:
  explicit _AutoLock(_Lock* lock) : lock_(lock) {
    if (lock_) lock_->Enter();
  }
  explicit _AutoLock(_Lock& lock) : _AutoLock(&lock) {}
  ~_AutoLock() {
    if (lock_) lock_->Leave();
  }
  _AutoLock(const _AutoLock&) = delete;
  _AutoLock& operator=(const _AutoLock&) = delete;

 private:
  _Lock* lock_;
};

}  // namespace MTS
