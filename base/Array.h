#pragma once
// MTLN::_Array: growable array with a base index; an index out of range yields the
// element type's null element instead of failing. MTLT::_Array is its twin that carries
// an MTS::_Lock; none of its own operations takes it, the owner serialises access with it.
//
// Threads: one thread at a time per array (or under the owner's lock). The null element
// may be fetched from any thread (see MTS::detail::NullValue).

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "base/MTLBase.h"

namespace MTS::detail {

// Doubling step of the lists and pools; an empty storage grows to one slot.
inline unsigned DoubledCapacity(unsigned capacity) {
  if (capacity == 0) return 1;
  if (capacity > 0x7FFFFFFFu) throw std::bad_alloc();
  return capacity * 2;
}

template <class T, bool Locked>
class ArrayCore : public _MTLBase<T> {
 public:
  ArrayCore() : capacity_(1), data_(MakeStorage(1)) { PointAtStorage(); }
  ArrayCore(const ArrayCore&) = delete;
  ArrayCore& operator=(const ArrayCore&) = delete;
  virtual ~ArrayCore() {
    data_.reset();
    base_ = 0;
    capacity_ = 0;
    first_ = last_ = nullptr;
  }

  // Grows to exactly n slots when the capacity is smaller; never shrinks.
  virtual void Reserve(unsigned n) {
    if (capacity_ < n) Reallocate(n);
  }
  // Reallocates to exactly n slots, keeping the first min(capacity, n) elements.
  virtual void Resize(unsigned n) { Reallocate(n); }

  // Bounds are the capacity (not a list's count): slots beyond the count are reachable.
  T& GetAt(unsigned i) {
    if (i >= base_ && i - base_ < capacity_) return data_[i - base_];
    return NullElement();
  }
  const T& GetAt(unsigned i) const {
    if (i >= base_ && i - base_ < capacity_) return data_[i - base_];
    return NullElement();
  }
  unsigned GetSize() const { return capacity_; }
  unsigned GetBaseIndex() const { return base_; }
  T* GetData() const { return data_.get(); }
  T* GetFirst() const { return first_; }
  T* GetLast() const { return last_; }

  // The shared default of T: a fresh default value on every hand-out, per thread.
  static T& NullElement() { return NullValue<T>(); }

  // The lock of the MTLT twin (null for MTLN); the container itself never enters it.
  _Lock* GetLock() { return lock_.Get(); }

 protected:
  // New storage value-initialises every slot. A byte size beyond 32 bits is refused the
  // way the allocator refuses any request it cannot serve.
  static std::unique_ptr<T[]> MakeStorage(unsigned n) {
    if (n == 0) return nullptr;
    if (static_cast<std::uint64_t>(n) * sizeof(T) > 0xFFFFFFFFull) throw std::bad_alloc();
    return std::make_unique<T[]>(n);
  }

  // The new storage is complete before anything changes, so a failed allocation (or a
  // throwing copy) leaves the array as it was.
  void Reallocate(unsigned n) {
    std::unique_ptr<T[]> fresh = MakeStorage(n);
    const unsigned keep = capacity_ < n ? capacity_ : n;
    for (unsigned i = 0; i < keep; ++i) {
      if constexpr (std::is_nothrow_move_assignable_v<T>) {
        fresh[i] = std::move(data_[i]);
      } else {
        fresh[i] = data_[i];
      }
    }
    data_ = std::move(fresh);
    capacity_ = n;
    PointAtStorage();
  }

  void PointAtStorage() {
    first_ = data_.get();
    last_ = capacity_ ? data_.get() + capacity_ - 1 : nullptr;
  }

  [[no_unique_address]] LockSlot<Locked> lock_;
  unsigned base_ = 0;
  unsigned capacity_;
  std::unique_ptr<T[]> data_;
  T* first_ = nullptr;
  T* last_ = nullptr;
};

}  // namespace MTS::detail

namespace MTLN {

template <class T>
class _Array : public MTS::detail::ArrayCore<T, false> {
 public:
  _Array() = default;
};

}  // namespace MTLN

namespace MTLT {

template <class T>
class _Array : public MTS::detail::ArrayCore<T, true> {
  using Core = MTS::detail::ArrayCore<T, true>;

 public:
  _Array() = default;
  _Array(const _Array& source) : Core() { *this = source; }

  // Resize to the source's capacity through the virtual slot, then every slot copied;
  // the base index is not copied. Arrays of arrays grow this way.
  _Array& operator=(const _Array& source) {
    if (this == &source) return *this;
    this->Resize(source.capacity_);
    for (unsigned i = 0; i < source.capacity_ && i < this->capacity_; ++i) {
      this->data_[i] = source.data_[i];
    }
    return *this;
  }
};

}  // namespace MTLT
