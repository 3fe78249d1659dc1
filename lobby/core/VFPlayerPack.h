#pragma once
// VFPlayerPack: one item of a player's pack, and ParsePackText, which reads the pack text
// of a user record ("Pack{" items separated by ";" "}", an item being "id,validity,count";
// id and validity decimal or "0x" hexadecimal, count decimal). Text that does not follow
// the format gives fewer entries or zero fields, never a failure.
//
// Threads: plain values; the UI thread parses.

#include <cstdint>

#include "base/ArrayList.h"
#include "base/PackedDate.h"
#include "base/String.h"

// Packed, so that its first three bytes are the item's key as requests carry it.
#pragma pack(push, 1)
struct VFPlayerPack {
  std::uint8_t kind = 0;  // 7 (item) for every parsed item
  std::uint16_t itemId = 0;
  std::uint16_t validity = 0;  // an MTS::_PackedDate value
  std::int64_t count = 0;

  MTS::_PackedDate Validity() const { return MTS::_PackedDate(validity); }
};
#pragma pack(pop)
static_assert(sizeof(VFPlayerPack) == 13, "VFPlayerPack is packed");

using VFPlayerPackList = MTLN::_ArrayList<VFPlayerPack>;

// Empties the list and fills it from the first "Pack{...}" of the text. An empty item
// between two ";" gives an entry with every field 0.
void ParsePackText(VFPlayerPackList& pack, const MTS::_String& text);
// The same for a fixed-width text field (the record's 512 bytes), read up to its NUL.
void ParsePackText(VFPlayerPackList& pack, const char* field, int width);
