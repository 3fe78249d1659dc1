#pragma once
// MTS::_MTLBase: the empty common base of every container and pool of T in the library.
//
// The detail helpers below are shared by the containers and pools:
// - ProcessWide<T>: a process-wide object built on first use (thread-safe) and never
//   destroyed. Process-wide pools live this way so that objects and containers destroyed
//   at exit, in whatever order, can still give their storage back to them.
// - NullValue<T>: the "null element" handed out for an index out of range or a missing
//   key. Every thread gets its own copy, reset to the default value before each hand-out,
//   so a write through the returned reference never reaches a later reader, and two
//   threads never share one object.
// - LockSlot<Locked>: an MTS::_Lock for the MTLT twins, nothing for the MTLN ones.

#include <new>
#include <type_traits>

#include "base/Lock.h"

namespace MTS {

template <class T>
class _MTLBase {};

namespace detail {

// A T in zero-filled static storage, default-constructed once and never destroyed.
// Constructing over zeroed static storage makes fields that T's constructor leaves
// unset read as zero, as the null elements of such records must.
template <class T>
class Immortal {
 public:
  template <class... Args>
  explicit Immortal(Args&&... args) {
    object_ = ::new (static_cast<void*>(storage_)) T(static_cast<Args&&>(args)...);
  }
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;
  T& Get() { return *object_; }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
  T* object_;
};

// Any thread may call; the first call builds the object.
template <class T>
T& ProcessWide() {
  static Immortal<T> instance;
  return instance.Get();
}

// The pristine null value of T, read-only after its construction.
template <class T>
const T& NullPrototype() {
  static Immortal<T> prototype;
  return prototype.Get();
}

// Any thread may call. The reference stays valid for the calling thread's lifetime;
// the next hand-out on the same thread resets the value again.
template <class T>
T& NullValue() {
  const T& prototype = NullPrototype<T>();
  if constexpr (std::is_trivially_destructible_v<T>) {
    thread_local T value = prototype;
    value = prototype;
    return value;
  } else {
    // The thread's copy is destroyed at thread exit; code that runs later on the same
    // thread (destructors of static objects on the main thread) falls back to one
    // process-wide copy, reset the same way.
    thread_local bool gone = false;
    struct Slot {
      T value;
      explicit Slot(const T& from) : value(from) {}
      ~Slot() { gone = true; }
    };
    if (!gone) {
      thread_local Slot slot(prototype);
      slot.value = prototype;
      return slot.value;
    }
    static Immortal<T> late(prototype);
    late.Get() = prototype;
    return late.Get();
  }
}

template <bool Locked>
class LockSlot {
 public:
  _Lock* Get() { return nullptr; }
};

template <>
class LockSlot<true> {
 public:
  _Lock* Get() { return &lock_; }

 private:
  _Lock lock_;
};

}  // namespace detail
}  // namespace MTS
