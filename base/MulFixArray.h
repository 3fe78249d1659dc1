#pragma once
// MTLN::_MulFixArray: the block array of a block pool: a table of blocks of N items,
// indexed by block number, where a missing block is a null slot. An item's pool index is
// block x N + slot and never changes. MTLT::_MulFixArray grows and dies under a lock of its
// own (its table's lock is never taken).
//
// Threads: MTLN: one thread at a time (under the pool's users' lock). MTLT: AddBlock,
// AddBlockFor and the destructor are serialised by its lock; lookups rely on the owning
// pool's lock.

#include <memory>
#include <type_traits>

#include "base/AllocClassBase.h"
#include "base/Array.h"
#include "base/FixArray.h"

namespace MTS::detail {

template <class Item, unsigned N, bool Locked>
class MulFixArrayCore {
 public:
  // A pool item followed by its owning block array and its pool index.
  struct _TValue {
    Item item;
    MulFixArrayCore* owner = nullptr;
    unsigned index = 0;
  };
  static_assert(std::is_standard_layout_v<Item>, "the item must start its value");

  using Block = _FixArray<_TValue, N>;
  using Table = std::conditional_t<Locked, MTLT::_Array<Block*>, MTLN::_Array<Block*>>;

  MulFixArrayCore() { AddBlock(); }
  MulFixArrayCore(const MulFixArrayCore&) = delete;
  MulFixArrayCore& operator=(const MulFixArrayCore&) = delete;
  ~MulFixArrayCore() {
    _AutoLock guard(lock_.Get());
    for (unsigned b = 0; b < table_.GetSize(); ++b) {
      delete table_.GetAt(b);
      table_.GetAt(b) = nullptr;
    }
  }

  static constexpr unsigned BlockOf(unsigned index) { return index / N; }
  static constexpr unsigned SlotOf(unsigned index) { return index % N; }

  bool IsBlock(unsigned b) const { return b < table_.GetSize() && table_.GetAt(b) != nullptr; }

  // The value at a pool index, or the pool type's null value when its block is missing.
  _TValue& GetValue(unsigned index) {
    const unsigned b = BlockOf(index);
    if (IsBlock(b)) return table_.GetAt(b)->GetAt(SlotOf(index));
    return NullValue<_TValue>();
  }
  Item* GetAt(unsigned index) { return &GetValue(index).item; }
  Block* GetBlock(unsigned b) const { return IsBlock(b) ? table_.GetAt(b) : nullptr; }

  // The value that holds an item of this kind of block array.
  static _TValue* ValueOf(Item* item) { return reinterpret_cast<_TValue*>(item); }

  unsigned GetTotal() const { return total_; }
  unsigned GetTableSize() const { return table_.GetSize(); }

  // Growth without a wanted index: the lowest missing block, or the first slot of a
  // table doubled because every slot holds a block. Returns the block number.
  unsigned AddBlock() {
    _AutoLock guard(lock_.Get());
    auto block = NewBlock();  // before the table changes
    unsigned b = 0;
    const unsigned size = table_.GetSize();
    while (b < size && table_.GetAt(b) != nullptr) ++b;
    if (b == size) table_.Reserve(DoubledCapacity(size));  // new slots are null
    Store(b, std::move(block));
    return b;
  }

  // Growth for a wanted index: the table grows only to that block, leaving the blocks
  // between missing. Returns the block number.
  unsigned AddBlockFor(unsigned index) {
    _AutoLock guard(lock_.Get());
    const unsigned b = BlockOf(index);
    if (IsBlock(b)) return b;
    auto block = NewBlock();
    if (b >= table_.GetSize()) table_.Reserve(b + 1);
    Store(b, std::move(block));
    return b;
  }

  _Lock* GetLock() { return lock_.Get(); }

 private:
  // Zero-filled, except the payloads of a pool whose payload type says they need not be
  // (MTS::kPoolZeroesPayload); the members with initialisers are set either way.
  static std::unique_ptr<Block> NewBlock() {
    if constexpr (requires { typename Item::PayloadType; }) {
      if constexpr (!kPoolZeroesPayload<typename Item::PayloadType>)
        return std::make_unique<Block>(typename Block::ForOverwrite{});
    }
    return std::make_unique<Block>();
  }

  void Store(unsigned b, std::unique_ptr<Block> block) {
    for (unsigned s = 0; s < N; ++s) {
      _TValue& value = block->GetAt(s);
      value.index = b * N + s;
      value.owner = this;
    }
    table_.GetAt(b) = block.release();
    total_ = table_.GetSize() * N;
  }

  [[no_unique_address]] LockSlot<Locked> lock_;
  Table table_;
  unsigned total_ = 0;
};

}  // namespace MTS::detail

namespace MTLN {

template <class Item, unsigned N = 256>
class _MulFixArray : public MTS::detail::MulFixArrayCore<Item, N, false> {};

}  // namespace MTLN

namespace MTLT {

template <class Item, unsigned N = 256>
class _MulFixArray : public MTS::detail::MulFixArrayCore<Item, N, true> {};

}  // namespace MTLT
