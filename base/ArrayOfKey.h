#pragma once
// MTLN::_ArrayOfKey: values kept in insertion order and found by name: an array of
// {key, value} entries plus a red-black tree from key to entry index (by the string
// case switch, so lookups are case-insensitive). Iteration is a plain index walk; a
// lookup is O(log n); a removal is O(n), renumbering every index above it.
//
// Invariant: for every entry i there is one tree node {key of entry i, i}, and entries are
// numbered 0 .. count - 1 without gaps.
//
// Threads: no lock; one thread at a time (the tree nodes come from one process-wide pool
// shared by every keyed array).

#include "base/ArrayList.h"
#include "base/RBTree.h"
#include "base/String.h"

namespace MTLN {

template <class V>
struct _RArrayOfKey {
  MTS::_String key;
  V value{};
};

template <class V>
class _ArrayOfKey {
 public:
  using Entry = _RArrayOfKey<V>;
  using Index = _RBTree<int, MTS::_String>;

  _ArrayOfKey() = default;
  _ArrayOfKey(const _ArrayOfKey& other) : entries_(other.entries_), index_(other.index_) {}
  _ArrayOfKey& operator=(const _ArrayOfKey& other) {
    if (this == &other) return *this;
    entries_ = other.entries_;
    index_ = other.index_;
    return *this;
  }

  // Appends an entry; no lookup is made first, so a key already present gets a second
  // entry. The entry shares the tree node's string block.
  void Add(MTS::_String key, V value) {
    const unsigned index = entries_.GetCount();
    // Grow before the tree changes, so a failed allocation leaves both as they were.
    if (index >= entries_.GetSize()) entries_.Reserve(MTS::detail::DoubledCapacity(entries_.GetSize()));
    index_.Insert(static_cast<int>(index), key);
    Entry* entry = entries_.AddNew();
    entry->key = index_.GetCurrentKey();
    entry->value = value;
  }

  // Add for a key that is not present yet, with the one tree walk that looks for it:
  // false, nothing added, when it is present.
  bool AddNew(MTS::_String key, V value) {
    const unsigned index = entries_.GetCount();
    if (index >= entries_.GetSize()) entries_.Reserve(MTS::detail::DoubledCapacity(entries_.GetSize()));
    if (!index_.InsertNew(static_cast<int>(index), key)) return false;
    Entry* entry = entries_.AddNew();
    entry->key = index_.GetCurrentKey();
    entry->value = value;
    return true;
  }

  int IndexOf(MTS::_String key) {
    typename Index::Node* node = index_.Find(key);
    return node ? node->value : -1;
  }

  // The value under the key; for a missing key a zero value that no later lookup sees
  // written (test the value, never the reference).
  V& GetByKey(MTS::_String key) {
    typename Index::Node* node = index_.Find(key);
    if (!node) return NullValue();
    return entries_.GetAt(static_cast<unsigned>(node->value)).value;
  }

  // The value of entry i; the null element's value for i outside the entries.
  V& GetAt(unsigned i) {
    if (i >= entries_.GetCount()) return decltype(entries_)::NullElement().value;
    return entries_.GetAt(i).value;
  }
  const V& GetAt(unsigned i) const {
    if (i >= entries_.GetCount()) return decltype(entries_)::NullElement().value;
    return entries_.GetAt(i).value;
  }
  const MTS::_String& GetKeyAt(unsigned i) const {
    if (i >= entries_.GetCount()) return decltype(entries_)::NullElement().key;
    return entries_.GetAt(i).key;
  }

  unsigned& GetCount() { return entries_.GetCount(); }
  unsigned GetCount() const { return entries_.GetCount(); }

  // Entries above i move down one place and the tree's indexes above i drop by one;
  // i's own node leaves the tree. An index outside the entries changes no entry.
  void RemoveAt(unsigned i) {
    entries_.RemoveAt(i);
    typename Index::Node* noted = nullptr;
    for (auto* node = index_.Minimum(); node; node = Index::Next(node)) {
      if (node->value == static_cast<int>(i)) {
        noted = node;
      } else if (node->value > static_cast<int>(i)) {
        --node->value;
      }
    }
    if (noted) index_.RemoveNode(noted);
  }

  void Remove(MTS::_String key) {
    const int index = IndexOf(key);
    if (index >= 0) RemoveAt(static_cast<unsigned>(index));
  }

  // The entry keeps its position and value under the new key.
  void ChangeKey(MTS::_String oldKey, MTS::_String newKey) {
    typename Index::Node* node = index_.Find(oldKey);
    if (!node) return;
    const int index = node->value;
    index_.RemoveNode(node);
    index_.Insert(index, newKey);
    entries_.GetAt(static_cast<unsigned>(index)).key = index_.GetCurrentKey();
  }

  // Empties the entries (their slots keep their old contents) and the tree.
  void RemoveAll() {
    entries_.SetCount(0);
    index_.Clear();
  }

  static V& NullValue() { return MTS::detail::NullValue<V>(); }

  const Index& GetIndex() const { return index_; }

 private:
  _ArrayList<Entry> entries_;
  Index index_;
};

}  // namespace MTLN
