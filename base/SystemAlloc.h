#pragma once
// MTLN::_SystemAlloc: the node pool of the trees and linked lists. Nodes come from the
// heap one at a time and are recycled first in, first out instead of being deleted; they
// go back to the heap only when the pool dies. One process-wide pool per node type
// (GetInstance) is shared by every tree or list of that node type; it is never destroyed,
// so containers destroyed at exit in any order can still give their nodes back.
// MTLT::_SystemAlloc runs every operation and its destructor under its own lock.
//
// Threads: MTLN: the users of one pool serialise all use of it (one lock or one thread).
// MTLT: any thread.

#include "base/AllocClassBase.h"
#include "base/MTLBase.h"

namespace MTS::detail {

template <class T, bool Locked>
class SystemAllocCore : public _AllocClassBase<T> {
 public:
  using _AllocDataType = _AllocItem<T>;

  SystemAllocCore() = default;
  SystemAllocCore(const SystemAllocCore&) = delete;
  SystemAllocCore& operator=(const SystemAllocCore&) = delete;

  // The payload of every live node is destroyed once; then all nodes go to the heap.
  ~SystemAllocCore() {
    _AutoLock guard(lock_.Get());
    while (_AllocDataType* node = lists_.UsedHead()) {
      node->Object()->~T();
      if (node->inUse) Release(node);
    }
    while (_AllocDataType* node = lists_.PopFree()) delete node;
  }

  // The payload is not constructed: the container that asked constructs it in place.
  T* Alloc() override {
    _AutoLock guard(lock_.Get());
    _AllocDataType* node = lists_.PopFree();
    if (!node) node = new _AllocDataType();
    MakeLive(node);
    return node->Object();
  }

  T* AllocAt(unsigned) override { return Alloc(); }

  T* AllocItem(T* object) override {
    if (!object) return nullptr;
    _AutoLock guard(lock_.Get());
    _AllocDataType* node = _AllocDataType::Of(object);
    if (node->inUse) return object;
    if (node->owner != this) return object;  // not on this pool's free list
    lists_.UnlinkFree(node);
    MakeLive(node);
    return object;
  }

  // A node that is not live is ignored; a node of another pool goes to its owner.
  void Free(T* object) override {
    if (!object) return;
    _AllocDataType* node = _AllocDataType::Of(object);
    _AllocClassBase<T>* owner = node->owner;
    if (owner != this) {
      if (owner) owner->Free(object);
      return;
    }
    _AutoLock guard(lock_.Get());
    if (node->inUse) Release(node);
  }

  bool IsUsed(T* object) {
    if (!object) return false;
    _AutoLock guard(lock_.Get());
    return _AllocDataType::Of(object)->inUse != 0;
  }
  unsigned GetCount() {
    _AutoLock guard(lock_.Get());
    return usedCount_;
  }

 private:
  void MakeLive(_AllocDataType* node) {
    node->listTag = nullptr;
    node->owner = this;
    node->inUse = 1;
    lists_.PushUsed(node);
    ++usedCount_;
  }
  void Release(_AllocDataType* node) {
    lists_.UnlinkUsed(node);
    lists_.AppendFree(node);
    node->inUse = 0;
    --usedCount_;
  }

  [[no_unique_address]] LockSlot<Locked> lock_;
  PoolLists<_AllocDataType> lists_;
  unsigned usedCount_ = 0;
};

}  // namespace MTS::detail

namespace MTLN {

template <class T>
class _SystemAlloc : public MTS::detail::SystemAllocCore<T, false> {
 public:
  static _SystemAlloc& GetInstance() { return MTS::detail::ProcessWide<_SystemAlloc>(); }
};

}  // namespace MTLN

namespace MTLT {

template <class T>
class _SystemAlloc : public MTS::detail::SystemAllocCore<T, true> {
 public:
  static _SystemAlloc& GetInstance() { return MTS::detail::ProcessWide<_SystemAlloc>(); }
};

}  // namespace MTLT
