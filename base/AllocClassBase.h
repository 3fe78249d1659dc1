#pragma once
// MTS::_AllocClassBase: the allocator interface of the pools; a pooled class routes its
// class-level allocation and release through it.
//
// MTS::_AllocItem is the item every pool hands out: the payload first (a pointer to the
// item is a pointer to the T), then the pool's own links and bookkeeping. The pools never
// construct or destroy the payload; whoever allocates constructs the object in it.

#include <cstdint>

namespace MTS {

template <class T>
class _AllocClassBase {
 public:
  virtual T* AllocAt(unsigned index) = 0;  // the item at that pool index, made live
  virtual T* AllocItem(T* item) = 0;       // that free item, made live
  virtual T* Alloc() = 0;                  // any free item, made live
  virtual void Free(T* item) = 0;          // the item given back

 protected:
  // Pools are never deleted through this interface.
  ~_AllocClassBase() = default;
};

// Whether a block pool zero-fills the payload bytes of the items of a new block. A payload
// type that whoever allocates always constructs in full (a list node, value-initialised)
// may say false: a block of large payloads then takes memory only as its items come into
// use.
template <class T>
inline constexpr bool kPoolZeroesPayload = true;

template <class T>
struct _AllocItem {
  using PayloadType = T;

  alignas(T) unsigned char payload[sizeof(T)];
  _AllocItem* prev = nullptr;
  _AllocItem* next = nullptr;
  void* listTag = nullptr;                  // left null by the pools
  _AllocClassBase<T>* owner = nullptr;      // null for the null item
  std::uint8_t inUse = 0;

  T* Object() { return reinterpret_cast<T*>(payload); }
  static _AllocItem* Of(T* object) { return reinterpret_cast<_AllocItem*>(object); }
};

namespace detail {

// The free and used lists every pool keeps over its items.
//
// Free list: first in, first out, from the free head along next; every free item's prev
// points at its predecessor, and the head's prev points at the tail so that an append is
// one step. Used list: from the newest live item along next to the oldest; the head's
// prev is null.
template <class Item>
class PoolLists {
 public:
  Item* FreeHead() const { return freeHead_; }
  Item* UsedHead() const { return usedHead_; }

  void AppendFree(Item* item) {
    item->next = nullptr;
    if (!freeHead_) {
      freeHead_ = item;
      item->prev = item;  // the head's prev is the tail
      return;
    }
    Item* tail = freeHead_->prev;
    tail->next = item;
    item->prev = tail;
    freeHead_->prev = item;
  }

  Item* PopFree() {
    Item* head = freeHead_;
    if (!head) return nullptr;
    Item* next = head->next;
    if (next) next->prev = head->prev;  // the successor inherits the tail pointer
    freeHead_ = next;
    head->prev = head->next = nullptr;
    return head;
  }

  // Takes an item off the free list wherever it is.
  void UnlinkFree(Item* item) {
    if (item == freeHead_) {
      PopFree();
      return;
    }
    Item* prev = item->prev;
    Item* next = item->next;
    prev->next = next;
    if (next) {
      next->prev = prev;
    } else {
      freeHead_->prev = prev;  // item was the tail
    }
    item->prev = item->next = nullptr;
  }

  void PushUsed(Item* item) {
    item->prev = nullptr;
    item->next = usedHead_;
    if (usedHead_) usedHead_->prev = item;
    usedHead_ = item;
  }

  void UnlinkUsed(Item* item) {
    if (item == usedHead_) usedHead_ = item->next;
    if (item->prev) item->prev->next = item->next;
    if (item->next) item->next->prev = item->prev;
    item->prev = item->next = nullptr;
  }

 private:
  Item* freeHead_ = nullptr;
  Item* usedHead_ = nullptr;
};

}  // namespace detail
}  // namespace MTS
