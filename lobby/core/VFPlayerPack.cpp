/*
 * Splits pack text twice, by ";" into items and by "," into fields, and appends one entry per
 * item. The fixed-width overload first finds where its text ends, then hands over to the string
 * overload.
 */
#include "lobby/core/VFPlayerPack.h"

#include <cstring>

#include "base/StringMulCode.h"
#include "lobby/core/LobbyWire.h"

void ParsePackText(VFPlayerPackList& pack, const MTS::_String& text) {
  pack.Clear();
  const int open = text.Find(MTS::_String("Pack{"));
  if (open <= 0) return;
  // GetBetween gives the rest of the text when no "}" follows.
  const MTS::_String items = text.GetBetween(MTS::_String("Pack{"), MTS::_String("}"), open);
  MTS::_StringMulCode splitter(items, ";");
  for (MTS::_String item = splitter.GetFirst(); !splitter.IsEnd(); item = splitter.GetNext()) {
    VFPlayerPack entry;
    if (!item.IsEmpty()) {
      entry.kind = ObjectKind::kItem;
      MTS::_StringMulCode fields(item, ",");
      MTS::_String field = fields.GetFirst();
      // IsEnd is asked before each field is used, so missing ones keep their zero: "7,16" gives
      // itemId 7, validity 16, count 0.
      if (!fields.IsEnd()) {
        entry.itemId = static_cast<std::uint16_t>(field.ToInt());
        field = fields.GetNext();
      }
      if (!fields.IsEnd()) {
        entry.validity = static_cast<std::uint16_t>(field.ToInt());
        field = fields.GetNext();
      }
      if (!fields.IsEnd()) entry.count = field.ToInt64();
    }
    pack.Add(entry);
  }
}

void ParsePackText(VFPlayerPackList& pack, const char* field, int width) {
  if (!field || width <= 0) {
    pack.Clear();
    return;
  }
  // The field may fill its whole width without a NUL, so the search is bounded by width.
  const void* end = std::memchr(field, 0, static_cast<std::size_t>(width));
  const int length = end ? static_cast<int>(static_cast<const char*>(end) - field) : width;
  ParsePackText(pack, MTS::_String(field, length));
}
