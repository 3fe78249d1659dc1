/*
 * Turns the enumerated network adapters into a fixed list, storing each address beside its printed
 * form so that later lookups only read.
 */
#include "socket/MacAddr.h"

#include <cstring>

namespace sock {

MacAddr& MacAddr::GetInstance() {
  static MacAddr list(platform::EnumerateNetAdapters());
  return list;
}

MacAddr::MacAddr(const std::vector<platform::NetAdapter>& adapters) {
  for (const platform::NetAdapter& adapter : adapters) {
    VFRMacAddr entry;
    entry.lana = adapter.index;
    std::memcpy(entry.address, adapter.address, sizeof entry.address);
    entry.text = FormatAddress(entry.address);
    m_list.Add(entry);
  }
}

MTS::_String MacAddr::GetAddrText(unsigned index) const {
  if (index >= m_list.GetCount()) return MTS::_String();
  return m_list.GetAt(index).text;
}

MTS::_String MacAddr::FormatAddress(const BYTE address[6]) {
  // The blank padding is part of the text: with %02X, a machine whose address has a byte below
  // 0x10 would get another text.
  return MTS::_String::Format("%2X%2X%2X%2X%2X%2X", address[0], address[1], address[2],
                              address[3], address[4], address[5]);
}

}  // namespace sock
