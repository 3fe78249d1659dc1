#pragma once
// MTLN::_RAutoPoint: a pooled shared-ownership record {count, owned object} through which
// process-wide singletons are held. The holder is a process-wide pointer to the record,
// null while nothing is held; the record comes from the process-wide pool of its type.
//
// Threads: the count is atomic; a holder pointer itself is used by one thread at a time.

#include <atomic>
#include <memory>
#include <utility>

#include "base/ArrayAlloc.h"

namespace MTLN {

template <class T>
class _RAutoPoint : public MTS::_PoolObject<_RAutoPoint<T>> {
 public:
  // A new record holding object, counted once for the holder that receives it.
  static _RAutoPoint* Create(std::unique_ptr<T> object) { return new _RAutoPoint(std::move(object)); }

  // Another holder shares the record.
  static _RAutoPoint* AddRef(_RAutoPoint* holder) {
    if (holder) holder->refs_.fetch_add(1, std::memory_order_relaxed);
    return holder;
  }

  // Nothing for an empty holder or a count already 0. Otherwise one count is taken away;
  // the last one destroys the object, gives the record back to its pool and empties the
  // holder.
  static void Release(_RAutoPoint*& holder) {
    if (!holder) return;
    int refs = holder->refs_.load(std::memory_order_relaxed);
    do {
      if (refs <= 0) return;
    } while (!holder->refs_.compare_exchange_weak(refs, refs - 1, std::memory_order_acq_rel,
                                                  std::memory_order_relaxed));
    if (refs != 1) return;
    holder->object_.reset();
    delete std::exchange(holder, nullptr);
  }

  T* Get() const { return object_.get(); }
  int GetRefs() const { return refs_.load(std::memory_order_acquire); }

  _RAutoPoint(const _RAutoPoint&) = delete;
  _RAutoPoint& operator=(const _RAutoPoint&) = delete;

 private:
  explicit _RAutoPoint(std::unique_ptr<T> object) : refs_(1), object_(std::move(object)) {}

  std::atomic<int> refs_;
  std::unique_ptr<T> object_;
};

}  // namespace MTLN
