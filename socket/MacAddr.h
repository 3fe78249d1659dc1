#pragma once
// sock::MacAddr: the process-wide list of the machine's network adapters with their
// hardware addresses, read once (platform::EnumerateNetAdapters: the system's adapter
// list, adapter 0 overridable by the HALL_ADAPTER_MAC setting). The lobby identifies the
// machine by the text of entry 0.
//
// Text of an address: "%2X%2X%2X%2X%2X%2X" of the six bytes, upper-case hexadecimal, each
// at least two characters wide and padded with a blank (0x0A gives " A"): 12 characters.
//
// Threads: GetInstance builds the list on first use (thread-safe); afterwards it is only
// read.

#include <vector>

#include "base/ArrayList.h"
#include "base/String.h"
#include "platform/kernel/WinTypes.h"
#include "platform/net/NetAdapters.h"

namespace sock {

class MacAddr {
 public:
  struct VFRMacAddr {
    DWORD lana = 0;  // the adapter's number in the enumeration (its interface index)
    BYTE address[6] = {};
    MTS::_String text;
  };

  static MacAddr& GetInstance();

  // A list of the given adapters, in their order.
  explicit MacAddr(const std::vector<platform::NetAdapter>& adapters);
  MacAddr(const MacAddr&) = delete;
  MacAddr& operator=(const MacAddr&) = delete;

  // The empty text for an index at or beyond the count.
  MTS::_String GetAddrText(unsigned index) const;
  unsigned GetCount() const { return m_list.GetCount(); }
  const MTLN::_ArrayList<VFRMacAddr>& GetList() const { return m_list; }

  static MTS::_String FormatAddress(const BYTE address[6]);

 private:
  MTLN::_ArrayList<VFRMacAddr> m_list;
};

}  // namespace sock
