#pragma once
// MTS::_RAutoPointer: the intrusively reference-counted base (packet layers, read buffers,
// device holders, game-server objects). MTS::_RAutoRef<T>: the holder of one such object.
//
// A new object starts at 0; every holder that takes it adds 1; each release takes 1 away
// unless the count is already 0; the release that brings it from 1 to 0 deletes the object
// through its virtual destructor (a pooled class goes back to its pool). The count is
// atomic, so holders on different threads may release one object; handing an object
// between threads still needs the owner's own synchronisation.
//
// Threads: one holder is used by one thread at a time.

#include <atomic>
#include <utility>

namespace MTS {

class _String;

class _RAutoPointer {
 public:
  _RAutoPointer() = default;
  // A copy is a new object that no holder counts yet; assigning keeps the own count.
  _RAutoPointer(const _RAutoPointer&) {}
  _RAutoPointer& operator=(const _RAutoPointer&) { return *this; }
  virtual ~_RAutoPointer() { refs_.store(0, std::memory_order_relaxed); }

  int GetRefs() const { return refs_.load(std::memory_order_acquire); }
  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Takes one count away unless it is already 0; true when this took it from 1 to 0.
  bool DropRef() {
    int refs = refs_.load(std::memory_order_relaxed);
    while (refs > 0) {
      if (refs_.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel,
                                      std::memory_order_relaxed)) {
        return refs == 1;
      }
    }
    return false;
  }

 private:
  std::atomic<int> refs_{0};
};

template <class T>
class _RAutoRef {
 public:
  _RAutoRef() = default;
  explicit _RAutoRef(T* object) { *this = object; }
  _RAutoRef(const _RAutoRef& other) { *this = other.object_; }
  _RAutoRef(_RAutoRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ~_RAutoRef() { Release(); }

  // Taking the object already held changes nothing; another object held before is
  // released first.
  _RAutoRef& operator=(T* object) {
    if (object == object_) return *this;
    Release();
    object_ = object;
    if (object_) object_->AddRef();
    return *this;
  }
  _RAutoRef& operator=(const _RAutoRef& other) { return *this = other.object_; }
  _RAutoRef& operator=(_RAutoRef&& other) noexcept {
    if (this != &other) {
      Release();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }

  // The holder is empty afterwards in every case, so it never releases one count twice.
  void Release() {
    T* object = std::exchange(object_, nullptr);
    if (object && object->DropRef()) delete object;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Takes the text out of a held buffer; defined for the buffer type beside it.
  _String ToString();

 private:
  T* object_ = nullptr;
};

}  // namespace MTS
