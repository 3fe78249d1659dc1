#pragma once
// MTLN::_AllocID: allocator of small dense integer ids for the entries of a table, with
// first-in-first-out reuse of released ids; AllocAt makes a chosen id live. Each id has an
// item {value, id, in use}; the value is the caller's and survives Free.
// MTLT::_AllocID keeps its free ids in a locked list and holds that list's lock for each
// step on it; its item list is never locked, so the owner serialises Alloc, AllocAt and
// GetAt against each other.
//
// Threads: MTLN: one thread at a time. MTLT: see above.

#include <cstdint>
#include <new>
#include <type_traits>

#include "base/ArrayList.h"
#include "base/DLinkList.h"

namespace MTS::detail {

template <class T, class Id, bool Locked>
class AllocIDCore {
 public:
  struct TRAllocItem {
    T value{};
    Id id{};
    std::uint8_t inUse = 0;
  };
  using Items = std::conditional_t<Locked, MTLT::_ArrayList<TRAllocItem>, MTLN::_ArrayList<TRAllocItem>>;
  using FreeIds = std::conditional_t<Locked, MTLT::_DLinkList<Id>, MTLN::_DLinkList<Id>>;

  AllocIDCore() = default;
  AllocIDCore(const AllocIDCore&) = delete;
  AllocIDCore& operator=(const AllocIDCore&) = delete;
  ~AllocIDCore() {
    for (unsigned i = 0; i < items_.GetCount(); ++i) items_.GetAt(i).inUse = 0;
    usedCount_ = 0;
    freeIds_.Clear();
  }

  // The oldest released id, or a new one at the end.
  Id Alloc() {
    _AutoLock guard(freeIds_.GetLock());
    if (auto* node = freeIds_.GetHead()) {
      const Id id = node->payload;
      freeIds_.Erase(node);
      MakeLive(id);
      return id;
    }
    const unsigned id = items_.GetCount();
    if (id >= items_.GetSize()) items_.Reserve(DoubledCapacity(items_.GetSize()));
    items_.SetCount(id + 1);
    MakeLive(static_cast<Id>(id));
    return static_cast<Id>(id);
  }

  // Makes id n live. Ids skipped beyond the count become free in ascending order.
  Id AllocAt(Id n) {
    _AutoLock guard(freeIds_.GetLock());
    const unsigned count = items_.GetCount();
    if (n < count) {
      if (items_.GetAt(static_cast<unsigned>(n)).inUse) return n;
      for (auto* node = freeIds_.GetHead(); node; node = node->next) {
        if (node->payload == n) {
          freeIds_.Erase(node);
          break;
        }
      }
      MakeLive(n);
      return n;
    }
    const std::uint64_t wanted = static_cast<std::uint64_t>(n) + 1;
    if (wanted > 0xFFFFFFFFull) throw std::bad_alloc();
    if (wanted > items_.GetSize()) {
      const std::uint64_t grown = 2 * static_cast<std::uint64_t>(n) + 2;
      if (grown > 0xFFFFFFFFull) throw std::bad_alloc();
      items_.Reserve(static_cast<unsigned>(grown));
    }
    for (unsigned id = count; id < n; ++id) {
      items_.GetAt(id).inUse = 0;
      const Id freeId = static_cast<Id>(id);
      freeIds_.AddNew(&freeId);
    }
    items_.SetCount(static_cast<unsigned>(wanted));
    MakeLive(n);
    return n;
  }

  // A released id is handed out again after every id released before it. Ids that are
  // not live are ignored.
  void Free(Id id) {
    _AutoLock guard(freeIds_.GetLock());
    if (id >= items_.GetCount()) return;
    TRAllocItem& item = items_.GetAt(static_cast<unsigned>(id));
    if (!item.inUse) return;
    item.inUse = 0;
    freeIds_.AddNew(&id);
    --usedCount_;
  }

  // The live item of an id; null for an id that is free or was never made.
  TRAllocItem* GetAt(Id id) {
    if (id >= items_.GetCount()) return nullptr;
    TRAllocItem& item = items_.GetAt(static_cast<unsigned>(id));
    return item.inUse ? &item : nullptr;
  }

  unsigned GetUsedCount() const { return usedCount_; }
  // The number of ids ever made (the highest plus 1).
  unsigned GetCount() const { return items_.GetCount(); }
  unsigned GetFreeCount() const { return freeIds_.GetCount(); }

 private:
  void MakeLive(Id id) {
    TRAllocItem& item = items_.GetAt(static_cast<unsigned>(id));
    item.id = id;
    item.inUse = 1;
    ++usedCount_;
  }

  Items items_;
  FreeIds freeIds_;
  unsigned usedCount_ = 0;
};

}  // namespace MTS::detail

namespace MTLN {

template <class T, class Id = unsigned>
class _AllocID : public MTS::detail::AllocIDCore<T, Id, false> {
 public:
  using TRAllocItem = typename MTS::detail::AllocIDCore<T, Id, false>::TRAllocItem;
};

}  // namespace MTLN

namespace MTLT {

template <class T, class Id = unsigned>
class _AllocID : public MTS::detail::AllocIDCore<T, Id, true> {
 public:
  using TRAllocItem = typename MTS::detail::AllocIDCore<T, Id, true>::TRAllocItem;
};

}  // namespace MTLT
