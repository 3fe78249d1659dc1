#pragma once
// VField::GSGlobalID: the 11-byte key by which the servers name an object or a user
// (wire format: u8 kind, u16 index, i64 id, little-endian, packed). Kind 255 or index
// 0xFFFF names no object (in administration targets: this process). Trees keyed by it
// order by kind, then index; the id takes no part in the order.
//
// Threads: a plain value.

#include <cstdint>

#include "base/RBTree.h"

namespace VField {

#pragma pack(push, 1)
struct GSGlobalID {
  std::uint8_t kind = 0xFF;
  std::uint16_t index = 0xFFFF;
  std::int64_t id = 0;

  bool IsNone() const { return kind == 0xFF || index == 0xFFFF; }
  bool operator==(const GSGlobalID& other) const {
    return kind == other.kind && index == other.index && id == other.id;
  }
  bool operator!=(const GSGlobalID& other) const { return !(*this == other); }
};
#pragma pack(pop)
static_assert(sizeof(GSGlobalID) == 11, "GSGlobalID is an 11-byte wire record");

}  // namespace VField

template <>
struct MTS::_RBTreeKeyOrder<VField::GSGlobalID> {
  static int Compare(const VField::GSGlobalID& a, const VField::GSGlobalID& b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    if (a.index != b.index) return a.index < b.index ? -1 : 1;
    return 0;
  }
};
