#pragma once
// MTLN::_ArrayList: an MTLN::_Array plus an element count, with append, insert and
// remove; the capacity doubles when an element is added to a full list.
// MTLT::_ArrayList: the same over MTLT::_Array (it carries the lock, never takes it).
//
// first and last bound the counted elements (both null while the count is 0). Slots from
// the count up keep whatever they last held: removing does not destroy an element, it
// stays in its slot until the storage is reallocated or released.
//
// Threads: one thread at a time per list (or under the owner's lock).

#include <utility>

#include "base/Array.h"

namespace MTS::detail {

template <class T, class ArrayBase>
class ArrayListCore : public ArrayBase {
 public:
  ArrayListCore() { UpdatePointers(); }

  ArrayListCore(const ArrayListCore& source) : ArrayBase() {
    this->data_ = this->MakeStorage(source.capacity_);
    this->capacity_ = source.capacity_;
    this->base_ = source.base_;
    const unsigned n = source.CountedSlots();
    for (unsigned i = 0; i < n; ++i) this->data_[i] = source.data_[i];
    SetCount(n);
  }

  // Copies the base index and the counted elements; the capacity never shrinks here.
  ArrayListCore& operator=(const ArrayListCore& source) {
    if (this == &source) return *this;
    this->base_ = source.base_;
    if (this->capacity_ < source.capacity_) this->Reserve(source.capacity_);
    const unsigned n = source.CountedSlots();
    for (unsigned i = 0; i < n; ++i) this->data_[i] = source.data_[i];
    SetCount(n);
    return *this;
  }

  ~ArrayListCore() override { SetCount(0); }

  void Reserve(unsigned n) override {
    ArrayBase::Reserve(n);
    UpdatePointers();
  }

  // A list resized below its count keeps only the elements that still have a slot.
  void Resize(unsigned n) override {
    ArrayBase::Resize(n);
    if (count_ > this->capacity_) count_ = this->capacity_;
    UpdatePointers();
  }

  unsigned& GetCount() { return count_; }
  const unsigned& GetCount() const { return count_; }

  // Only the count and the pointers change: nothing is constructed, destroyed or cleared.
  void SetCount(unsigned n) {
    count_ = n;
    UpdatePointers();
  }
  void AddCount(int n) {
    count_ += static_cast<unsigned>(n);
    UpdatePointers();
  }

  void Add(const T& value) {
    if (count_ >= this->capacity_) {
      T copy(value);  // value may live in the storage that growing releases
      GrowToFit();
      this->data_[count_] = std::move(copy);
    } else {
      this->data_[count_] = value;
    }
    AddCount(1);
  }

  // The new last slot is not reset: it holds whatever it held before.
  T* AddNew() {
    GrowToFit();
    AddCount(1);
    return &this->data_[count_ - 1];
  }

  // Defined for base index <= i <= base index + count; any other index is ignored.
  void InsertAt(unsigned i, const T& value) {
    if (i < this->base_ || i - this->base_ > count_) return;
    const unsigned at = i - this->base_;
    T copy(value);  // value may be an element that moves or a slot that growing frees
    GrowToFit();
    for (unsigned k = count_; k > at; --k) this->data_[k] = std::move(this->data_[k - 1]);
    this->data_[at] = std::move(copy);
    AddCount(1);
  }

  // The vacated last slot takes the null element's value.
  void RemoveAt(unsigned i) {
    if (count_ == 0 || i < this->base_ || i - this->base_ >= count_) return;
    for (unsigned k = i - this->base_; k + 1 < count_; ++k) {
      this->data_[k] = std::move(this->data_[k + 1]);
    }
    this->data_[count_ - 1] = NullPrototype<T>();
    AddCount(-1);
  }

  void Clear() { SetCount(0); }

  // A fresh storage of the same capacity replaces the old one.
  void RemoveAll() {
    this->data_ = this->MakeStorage(this->capacity_);
    SetCount(0);
  }

  // Fills the list with src[0..n-1]. When the capacity is below capacity_needed (or
  // below n) a fresh storage replaces the old one and the old elements are not kept.
  void Assign(const T* src, unsigned capacity_needed, unsigned n) {
    const unsigned need = capacity_needed > n ? capacity_needed : n;
    if (this->capacity_ < need) {
      auto fresh = this->MakeStorage(need);
      for (unsigned i = 0; i < n; ++i) fresh[i] = src[i];
      this->data_ = std::move(fresh);
      this->capacity_ = need;
    } else {
      for (unsigned i = 0; i < n; ++i) this->data_[i] = src[i];
    }
    SetCount(n);
  }

 protected:
  unsigned CountedSlots() const { return count_ < this->capacity_ ? count_ : this->capacity_; }

  void GrowToFit() {
    while (count_ >= this->capacity_) this->Reserve(DoubledCapacity(this->capacity_));
  }

  void UpdatePointers() {
    if (count_ != 0) {
      this->first_ = this->data_.get();
      this->last_ = this->data_.get() + count_ - 1;
    } else {
      this->first_ = this->last_ = nullptr;
    }
  }

  unsigned count_ = 0;
};

}  // namespace MTS::detail

namespace MTLN {

template <class T>
class _ArrayList : public MTS::detail::ArrayListCore<T, _Array<T>> {
 public:
  _ArrayList() = default;
};

}  // namespace MTLN

namespace MTLT {

template <class T>
class _ArrayList : public MTS::detail::ArrayListCore<T, _Array<T>> {
 public:
  _ArrayList() = default;
};

}  // namespace MTLT
