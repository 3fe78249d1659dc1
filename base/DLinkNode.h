#pragma once
// MTS::_DLinkNode: a node of the doubly linked lists: the payload, the two links and the
// list that holds the node (null while it is on none). The node operations fix the
// neighbours' links only; the lists keep their head, tail and count themselves.
//
// Threads: a node is used under the lock (or on the thread) of the list that holds it.

#include "base/MTLBase.h"

namespace MTS {

namespace detail {
template <class T>
class DLinkListCore;
}  // namespace detail

template <class T>
class _DLinkNode {
 public:
  using ListType = detail::DLinkListCore<T>;

  T payload{};
  _DLinkNode* prev = nullptr;
  _DLinkNode* next = nullptr;
  ListType* owner = nullptr;

  // Links node in after this one; node joins this node's list.
  void InsertAfter(_DLinkNode* node) {
    if (!node) return;
    node->prev = this;
    node->next = next;
    if (next) next->prev = node;
    next = node;
    node->owner = owner;
  }

  // Links node in before this one; node joins this node's list.
  void InsertBefore(_DLinkNode* node) {
    if (!node || node == this) return;
    node->next = this;
    node->prev = prev;
    if (prev) prev->next = node;
    prev = node;
    node->owner = owner;
  }

  // Joins the neighbours and leaves this node on no list.
  void Unlink() {
    if (prev) prev->next = next;
    if (next) next->prev = prev;
    prev = next = nullptr;
    owner = nullptr;
  }

  // The node handed out where a user has no node: a default payload and null links,
  // reset on every hand-out (per thread).
  static _DLinkNode& NullNode() { return detail::NullValue<_DLinkNode>(); }

  class Iterator {
   public:
    explicit Iterator(_DLinkNode* node = nullptr) : current_(node) {}
    Iterator& operator=(_DLinkNode* node) {
      current_ = node;
      return *this;
    }
    // Callers pass (nullptr, nullptr) to walk to the end of a list.
    bool IsEnd(const _DLinkNode* a, const _DLinkNode* b) const { return current_ == a || current_ == b; }
    Iterator& operator++() {
      if (current_) current_ = current_->next;
      return *this;
    }
    _DLinkNode& operator*() const { return current_ ? *current_ : NullNode(); }
    _DLinkNode* operator->() const { return &**this; }
    _DLinkNode* Get() const { return current_; }

   private:
    _DLinkNode* current_;
  };
};

}  // namespace MTS
