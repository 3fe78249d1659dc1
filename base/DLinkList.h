#pragma once
// MTLN::_DLinkList: doubly linked list of MTS::_DLinkNode. Every node knows the list that
// holds it, so an operation handed a node of another list forwards itself to that list,
// and chains of nodes move between lists in one step. Nodes the list creates come from
// its node pool (not owned; by default the process-wide MTLN::_SystemAlloc of the node
// type) and go back to the pool that made them.
// MTLT::_DLinkList holds its critical section for each whole operation.
//
// Threads: MTLN: one thread at a time. MTLT: any thread. Where two lists take part, the
// list the call was made on is locked first, then the other one (AddTail of a node of
// another list, a forwarded Remove, DetachChain or InsertChain).

#include <new>

#include "base/DLinkNode.h"
#include "base/Lock.h"
#include "base/SystemAlloc.h"

namespace MTS::detail {

template <class T>
class DLinkListCore {
 public:
  using Node = _DLinkNode<T>;
  using Iterator = typename Node::Iterator;
  using Pool = _AllocClassBase<Node>;

  DLinkListCore(const DLinkListCore&) = delete;
  ~DLinkListCore() { Clear(); }

  // Copies every payload of the source, in order, into fresh nodes from this list's pool.
  // The source is read without its lock.
  DLinkListCore& operator=(const DLinkListCore& source) {
    if (this == &source) return *this;
    _AutoLock guard(lock_);
    Clear();
    for (Node* node = source.head_; node; node = node->next) AddNew(&node->payload);
    return *this;
  }

  Node* GetHead() const { return head_; }
  Node* GetTail() const { return tail_; }
  unsigned GetCount() const { return count_; }
  Pool* GetPool() const { return pool_; }
  void SetPool(Pool* pool) { pool_ = pool; }
  _Lock* GetLock() const { return lock_; }

  // Moves node to the end of this list (from whichever list holds it).
  Node* AddTail(Node* node) {
    if (!node) return nullptr;
    _AutoLock guard(lock_);
    if (node->owner) node->owner->Remove(node);
    node->prev = node->next = nullptr;
    LinkTail(node);
    return node;
  }

  // A new node from this list's pool, holding a copy of *value (a default payload when
  // value is null), appended at the tail.
  Node* AddNew(const T* value) {
    _AutoLock guard(lock_);
    Node* storage = pool_->Alloc();
    Node* node = nullptr;
    try {
      node = ::new (static_cast<void*>(storage)) Node();
      if (value) node->payload = *value;
    } catch (...) {
      if (node) node->~Node();
      pool_->Free(storage);
      throw;
    }
    LinkTail(node);
    return node;
  }

  // Takes node off its list without freeing it; a node of another list is removed there.
  Node* Remove(Node* node) {
    if (!node) return nullptr;
    _AutoLock guard(lock_);
    DLinkListCore* owner = node->owner;
    if (!owner) {
      node->Unlink();
      return node;
    }
    if (owner != this) return owner->Remove(node);
    if (node == head_) head_ = node->next;
    if (node == tail_) tail_ = node->prev;
    node->Unlink();
    --count_;
    return node;
  }

  // Remove, then the node is destroyed and given back to the pool that made it.
  void Erase(Node* node) {
    if (!node) return;
    _AutoLock guard(lock_);
    Remove(node);
    Destroy(node);
  }

  void Clear() {
    _AutoLock guard(lock_);
    Node* node = head_;
    head_ = tail_ = nullptr;
    count_ = 0;
    while (node) {
      Node* next = node->next;
      Destroy(node);
      node = next;
    }
  }
  void RemoveAll() { Clear(); }

  // Cuts the chain first..last out of the list that owns it and returns its length; a
  // missing end means that list's head or tail. Ends on different lists, nodes on no list,
  // or a last that does not follow first give 0 and change nothing.
  unsigned DetachChain(Node*& first, Node*& last) {
    if (!first && !last) return 0;
    _AutoLock guard(lock_);
    if (first && last && first->owner != last->owner) return 0;
    DLinkListCore* owner = first ? first->owner : last->owner;
    if (!owner) return 0;
    if (owner != this) return owner->DetachChain(first, last);
    const unsigned n = CutChain(first, last);
    if (n == 0) return 0;
    for (Node* node = first; node; node = node->next) node->owner = nullptr;
    return n;
  }

  // Moves a chain behind pos (at the end without pos) and returns the new count, 0 when
  // nothing moved. A chain on a list is cut out there first; a chain on no list runs from
  // first along next to its end (or from last back along prev to its start). A pos that is
  // on no list, or inside the chain being moved, counts as no pos.
  unsigned InsertChain(Node* pos, Node* first, Node* last) {
    if (!first && !last) return 0;
    _AutoLock guard(lock_);
    if (pos && pos->owner && pos->owner != this) return pos->owner->InsertChain(pos, first, last);

    // Appended at the end, a chain cut from a list keeps its stale owners until the walk
    // below names this list: one pass over the nodes, not three. With a pos the owners
    // are cleared first, which tells a pos inside the chain.
    unsigned n = 0;
    if (first) {
      if (first->owner) {
        n = pos ? first->owner->DetachChain(first, last) : first->owner->DetachOwnedChain(first, last);
      } else {
        n = 1;
        for (last = first; last->next; last = last->next) ++n;
      }
    } else if (last->owner) {
      n = pos ? last->owner->DetachChain(first, last) : last->owner->DetachOwnedChain(first, last);
    } else {
      n = 1;
      for (first = last; first->prev; first = first->prev) ++n;
    }
    if (n == 0) return 0;
    if (pos && pos->owner != this) pos = nullptr;

    if (pos) {
      last->next = pos->next;
      if (pos == tail_) {
        tail_ = last;
      } else {
        pos->next->prev = last;
      }
      pos->next = first;
      first->prev = pos;
    } else {
      if (head_) {
        tail_->next = first;
        first->prev = tail_;
      } else {
        head_ = first;
      }
      tail_ = last;
      head_->prev = nullptr;
    }
    tail_->next = nullptr;
    for (Node* node = first;; node = node->next) {
      node->owner = this;
      if (node == last) break;
    }
    count_ += n;
    return count_;
  }

  // A whole list moved in steps, for a caller that locks only the constant-time ones:
  // CutAll takes every node out at once without touching them (they keep naming this list,
  // and nothing may reach them until AppendChain takes them); NameOwner walks a cut chain
  // and names this list in each node; AppendChain links a cut chain of n nodes, all naming
  // this list already, at the end, also in constant time.
  unsigned CutAll(Node*& first, Node*& last) {
    _AutoLock guard(lock_);
    first = head_;
    last = tail_;
    const unsigned n = count_;
    head_ = tail_ = nullptr;
    count_ = 0;
    return n;
  }
  void NameOwner(Node* first) {
    for (Node* node = first; node; node = node->next) node->owner = this;
  }
  void AppendChain(Node* first, Node* last, unsigned n) {
    if (!first || !last || n == 0) return;
    _AutoLock guard(lock_);
    if (tail_) {
      tail_->next = first;
      first->prev = tail_;
    } else {
      head_ = first;
      first->prev = nullptr;
    }
    tail_ = last;
    last->next = nullptr;
    count_ += n;
  }

 protected:
  DLinkListCore(_Lock* lock, Pool* pool) : lock_(lock), pool_(pool) {}

 private:
  // DetachChain for InsertChain, which relinks the chain at once: the nodes keep naming
  // this list as their owner.
  unsigned DetachOwnedChain(Node*& first, Node*& last) {
    _AutoLock guard(lock_);
    if (first && last && first->owner != last->owner) return 0;
    DLinkListCore* owner = first ? first->owner : last->owner;
    if (owner != this) return owner ? owner->DetachOwnedChain(first, last) : 0;
    return CutChain(first, last);
  }

  // Unlinks first..last (a missing end: head or tail) from this list and returns its
  // length; 0 when last does not follow first. The whole list is cut without a walk.
  unsigned CutChain(Node*& first, Node*& last) {
    if (!first) first = head_;
    if (!last) last = tail_;
    unsigned n = 0;
    if (first == head_ && last == tail_) {
      n = count_;
    } else {
      for (Node* node = first;; node = node->next) {
        if (!node) return 0;
        ++n;
        if (node == last) break;
      }
    }
    if (first == head_) {
      head_ = last->next;
      if (last == tail_) {
        head_ = tail_ = nullptr;
      } else {
        head_->prev = nullptr;
      }
    } else {
      if (first->prev) first->prev->next = last->next;
      if (last->next) last->next->prev = first->prev;
    }
    if (last == tail_) tail_ = first->prev;
    first->prev = nullptr;
    last->next = nullptr;
    count_ -= n;
    return n;
  }

  void LinkTail(Node* node) {
    if (tail_) {
      tail_->InsertAfter(node);
    } else {
      head_ = node;
    }
    tail_ = node;
    node->owner = this;
    ++count_;
  }

  // Nodes go back to the pool that made them: a pool hands a node of another pool on.
  void Destroy(Node* node) {
    node->~Node();
    pool_->Free(node);
  }

  _Lock* lock_;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  unsigned count_ = 0;
  Pool* pool_;
};

// Keeps the critical section of a locked list ahead of the list, so it outlives it.
struct DLinkListLock {
  _Lock section;
};

}  // namespace MTS::detail

namespace MTLN {

template <class T>
class _DLinkList : public MTS::detail::DLinkListCore<T> {
  using Core = MTS::detail::DLinkListCore<T>;

 public:
  using Node = typename Core::Node;
  using Iterator = typename Core::Iterator;

  explicit _DLinkList(typename Core::Pool* pool = nullptr)
      : Core(nullptr, pool ? pool : &_SystemAlloc<Node>::GetInstance()) {}
  // Starts empty on the source's pool, then copies its payloads.
  _DLinkList(const _DLinkList& source) : Core(nullptr, source.GetPool()) { Core::operator=(source); }
  _DLinkList& operator=(const _DLinkList& source) {
    Core::operator=(source);
    return *this;
  }
};

}  // namespace MTLN

namespace MTLT {

template <class T>
class _DLinkList : private MTS::detail::DLinkListLock, public MTS::detail::DLinkListCore<T> {
  using Core = MTS::detail::DLinkListCore<T>;

 public:
  using Node = typename Core::Node;
  using Iterator = typename Core::Iterator;

  explicit _DLinkList(typename Core::Pool* pool = nullptr)
      : Core(&section, pool ? pool : &_SystemAlloc<Node>::GetInstance()) {}
  _DLinkList(const _DLinkList& source) : Core(&section, source.GetPool()) { Core::operator=(source); }
  _DLinkList& operator=(const _DLinkList& source) {
    Core::operator=(source);
    return *this;
  }
};

}  // namespace MTLT
