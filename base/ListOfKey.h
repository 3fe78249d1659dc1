#pragma once
// MTLN::_ListOfKey: values in list nodes, in insertion order, found by name through an
// MTLN::_ArrayOfKey whose entry i points at the i-th node. Nodes come from the
// process-wide node pool of the value type.
//
// Threads: no lock; one thread at a time.

#include "base/ArrayOfKey.h"
#include "base/DLinkList.h"
#include "base/String.h"
#include "base/SystemAlloc.h"

namespace MTLN {

template <class V>
class _ListOfKey {
 public:
  using Node = MTS::_DLinkNode<V>;
  using NodePool = _SystemAlloc<Node>;

  _ListOfKey() : allocator_(&NodePool::GetInstance()), list_(allocator_) {}
  _ListOfKey(const _ListOfKey& other) : _ListOfKey() { *this = other; }
  virtual ~_ListOfKey() { RemoveAll(); }

  // Rebuilds this list from the other's entries in index order; the values themselves
  // (pointers) are shared, not copied.
  _ListOfKey& operator=(const _ListOfKey& other) {
    if (this == &other) return *this;
    RemoveAll();
    const unsigned count = other.keys_.GetCount();
    for (unsigned i = 0; i < count; ++i) {
      if (Node* node = other.keys_.GetAt(i)) Add(other.keys_.GetKeyAt(i), node->payload);
    }
    return *this;
  }

  // Appends the value at the tail and indexes its node under the key.
  void Add(MTS::_String key, const V& value) {
    Node* node = list_.AddNew(&value);
    try {
      keys_.Add(key, node);
    } catch (...) {
      list_.Erase(node);
      throw;
    }
  }

  // Add for a key that is not present yet, looked for in the same walk: false, nothing
  // added, when it is present.
  bool AddNew(MTS::_String key, const V& value) {
    Node* node = list_.AddNew(&value);
    bool added = false;
    try {
      added = keys_.AddNew(key, node);
    } catch (...) {
      list_.Erase(node);
      throw;
    }
    if (!added) list_.Erase(node);
    return added;
  }

  unsigned& GetCount() { return keys_.GetCount(); }

  // The node of entry i (its value is its first field); null outside the entries.
  Node* GetAt(unsigned i) { return i < keys_.GetCount() ? keys_.GetAt(i) : nullptr; }

  // The node stored under the key; null when absent.
  Node* GetByKey(MTS::_String key) {
    const int index = keys_.IndexOf(key);
    return index >= 0 ? keys_.GetAt(static_cast<unsigned>(index)) : nullptr;
  }

  // Every node goes back to the allocator; the key index is emptied.
  void RemoveAll() {
    list_.Clear();
    keys_.RemoveAll();
  }

  NodePool* GetAllocator() const { return allocator_; }

 private:
  NodePool* allocator_;
  _ArrayOfKey<Node*> keys_;
  _DLinkList<V> list_;
};

}  // namespace MTLN
