#pragma once
// MTS::_FixArray: one block of N values of a block pool, created and released whole.
// Values never move, so pointers into a block stay valid for the block's life.
//
// Threads: guarded by the block array that owns the block.

#include <memory>

#include "base/MTLBase.h"

namespace MTS {

template <class V, unsigned N>
class _FixArray {
  static_assert(N > 0, "a block holds at least one value");

 public:
  _FixArray() : values_(std::make_unique<V[]>(N)), first_(values_.get()), last_(values_.get() + N - 1) {}
  // Default-initialised values: what no initialiser of V sets keeps the heap's bytes.
  struct ForOverwrite {};
  explicit _FixArray(ForOverwrite)
      : values_(std::make_unique_for_overwrite<V[]>(N)), first_(values_.get()), last_(values_.get() + N - 1) {}
  _FixArray(const _FixArray&) = delete;
  _FixArray& operator=(const _FixArray&) = delete;

  // The value j, or the block type's null value for j outside 0..N-1.
  V& GetAt(unsigned j) {
    if (j < N) return values_[j];
    return detail::NullValue<V>();
  }
  V* GetFirst() const { return first_; }
  V* GetLast() const { return last_; }

 private:
  std::unique_ptr<V[]> values_;
  V* first_;
  V* last_;
};

}  // namespace MTS
