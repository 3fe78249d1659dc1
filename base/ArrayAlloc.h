#pragma once
// MTLN::_ArrayAlloc: the block pool. Items come from blocks of N (256, or 1024 for the
// network packages), each with a fixed pool index (block x N + slot); blocks go back to the
// heap only when the pool dies. Released items are reused first in, first out. The live
// items form a list from the newest to the oldest, so all live objects can be walked.
// MTLT::_ArrayAlloc runs every operation under its own recursive lock.
//
// MTS::_PoolObject routes a class's operator new/delete to one process-wide pool.
//
// Process-wide pools are never destroyed (MTS::detail::ProcessWide): objects, trees and
// lists destroyed at exit in any order can still give their storage back, and no pool
// runs a destructor at exit that could reach a singleton already gone. A pool that is
// destroyed (an owned pool, a test's pool) runs the destructor of every object still live
// in it exactly once.
//
// Threads: MTLN: one thread at a time (or under its users' lock). MTLT: any thread.

#include <cstddef>
#include <new>
#include <type_traits>

#include "base/AllocClassBase.h"
#include "base/MTLBase.h"
#include "base/MulFixArray.h"

namespace MTS::detail {

template <class T, unsigned N, bool Locked>
class ArrayAllocCore : public _AllocClassBase<T>, public _MTLBase<T> {
 public:
  using _AllocDataType = _AllocItem<T>;
  using Items = std::conditional_t<Locked, MTLT::_MulFixArray<_AllocDataType, N>,
                                   MTLN::_MulFixArray<_AllocDataType, N>>;
  using _TValue = typename Items::_TValue;
  static constexpr unsigned kBlockSize = N;

  // Block 0 exists from the start; its items are free in index order.
  ArrayAllocCore() { AppendBlock(0); }
  ArrayAllocCore(const ArrayAllocCore&) = delete;
  ArrayAllocCore& operator=(const ArrayAllocCore&) = delete;

  // Every object still live is destroyed once. The walk restarts at the used head after
  // each object, so a destructor that frees other objects of this pool is harmless.
  ~ArrayAllocCore() {
    _AutoLock guard(lock_.Get());
    while (_AllocDataType* item = lists_.UsedHead()) {
      item->Object()->~T();
      if (item->inUse) Release(item);
    }
  }

  T* Alloc() override {
    _AutoLock guard(lock_.Get());
    if (!lists_.FreeHead()) Grow();
    _AllocDataType* item = lists_.PopFree();
    MakeLive(item);
    return item->Object();
  }

  // A live item, or one that is not this pool's (the null item included), is returned
  // unchanged.
  T* AllocItem(T* object) override {
    if (!object) return nullptr;
    _AutoLock guard(lock_.Get());
    _AllocDataType* item = _AllocDataType::Of(object);
    if (item->inUse || item->owner != this) return object;
    lists_.UnlinkFree(item);
    MakeLive(item);
    return object;
  }

  // AllocAt(i) twice yields the same object; the second call counts nothing.
  T* AllocAt(unsigned index) override {
    _AutoLock guard(lock_.Get());
    if (!items_.IsBlock(Items::BlockOf(index))) GrowFor(index);
    return AllocItem(items_.GetAt(index)->Object());
  }

  // An item of another pool goes to its owner, outside this pool's lock so that no thread
  // holds two pool locks. An item that is not live (a second Free, the null item) is ignored.
  void Free(T* object) override {
    if (!object) return;
    _AllocDataType* item = _AllocDataType::Of(object);
    _AllocClassBase<T>* owner = item->owner;
    if (owner != this) {
      if (owner) owner->Free(object);
      return;
    }
    _AutoLock guard(lock_.Get());
    if (item->inUse) Release(item);
  }

  // The item at the index whether live or not; the null item when its block is missing.
  T* GetAt(unsigned index) {
    _AutoLock guard(lock_.Get());
    return items_.GetAt(index)->Object();
  }
  static unsigned GetID(T* object) { return Items::ValueOf(_AllocDataType::Of(object))->index; }
  bool IsUsed(T* object) {
    if (!object) return false;
    _AutoLock guard(lock_.Get());
    return _AllocDataType::Of(object)->inUse != 0;
  }

  // Newest first. A walk that releases objects takes the successor first.
  T* GetFirstUsed() {
    _AutoLock guard(lock_.Get());
    _AllocDataType* head = lists_.UsedHead();
    return head ? head->Object() : nullptr;
  }
  T* GetNextUsed(T* object) {
    if (!object) return nullptr;
    _AutoLock guard(lock_.Get());
    _AllocDataType* next = _AllocDataType::Of(object)->next;
    return next ? next->Object() : nullptr;
  }
  unsigned GetCount() {
    _AutoLock guard(lock_.Get());
    return usedCount_;
  }

  Items& GetItems() { return items_; }

 protected:
  void Grow() {
    _AutoLock guard(lock_.Get());
    AppendBlock(items_.AddBlock());
  }
  void GrowFor(unsigned index) {
    _AutoLock guard(lock_.Get());
    AppendBlock(items_.AddBlockFor(index));
  }

 private:
  void AppendBlock(unsigned b) {
    auto* block = items_.GetBlock(b);
    for (unsigned s = 0; s < N; ++s) {
      _AllocDataType* item = &block->GetAt(s).item;
      item->owner = this;
      item->inUse = 0;
      lists_.AppendFree(item);
    }
  }
  void MakeLive(_AllocDataType* item) {
    lists_.PushUsed(item);
    item->inUse = 1;
    ++usedCount_;
  }
  void Release(_AllocDataType* item) {
    lists_.UnlinkUsed(item);
    lists_.AppendFree(item);
    item->inUse = 0;
    --usedCount_;
  }

  [[no_unique_address]] LockSlot<Locked> lock_;
  Items items_;
  PoolLists<_AllocDataType> lists_;
  unsigned usedCount_ = 0;
};

}  // namespace MTS::detail

namespace MTLN {

template <class T, unsigned N = 256>
class _ArrayAlloc : public MTS::detail::ArrayAllocCore<T, N, false> {};

}  // namespace MTLN

namespace MTLT {

template <class T, unsigned N = 256>
class _ArrayAlloc : public MTS::detail::ArrayAllocCore<T, N, true> {};

}  // namespace MTLT

namespace MTS {

// Base of a pooled class: `class X : public MTS::_PoolObject<X> {...}` makes `new X(...)`
// take an item of X's process-wide pool and `delete` give it back; `new (index) X(...)`
// takes the item at that pool index (the caller makes sure it is not live: AllocAt hands
// a live item back unchanged). A derived class larger than the pool's payload is refused
// with std::bad_alloc rather than overrunning its item; it declares a pool of its own.
// Threads: as the pool type.
template <class Class, class Pool = MTLN::_ArrayAlloc<Class>>
class _PoolObject {
 public:
  using PoolType = Pool;
  static Pool& GetPool() { return detail::ProcessWide<Pool>(); }

  static void* operator new(std::size_t size) {
    CheckSize(size);
    return GetPool().Alloc();
  }
  static void* operator new(std::size_t size, unsigned index) {
    CheckSize(size);
    return GetPool().AllocAt(index);
  }
  static void operator delete(void* storage) {
    if (storage) GetPool().Free(static_cast<Class*>(storage));
  }
  static void operator delete(void* storage, unsigned) { operator delete(storage); }

 private:
  static void CheckSize(std::size_t size) {
    if (size > sizeof(Class)) throw std::bad_alloc();
  }
};

}  // namespace MTS
