#pragma once
// The machine's network adapters and their hardware (MAC) addresses.
//
// The list comes from getifaddrs (the AF_PACKET entries): interfaces with a 6-byte
// address, without loopback interfaces and without all-zero addresses, ordered by
// interface index.
//
// Setting: the environment variable HALL_ADAPTER_MAC, when set to an address such as
// "00:11:22:33:44:55" ('-' also separates; hexadecimal digits in either case), replaces
// the address of adapter 0, or becomes adapter 0 (index 0) when the machine has none. Tests
// and machines with several adapters use it to fix the address the program reports. A
// value that is not such an address is ignored.
//
// Threads: any.

#include <vector>

#include "platform/kernel/WinTypes.h"

namespace platform {

inline constexpr const char* kAdapterMacVariable = "HALL_ADAPTER_MAC";

struct NetAdapter {
  DWORD index = 0;  // the interface index
  BYTE address[6] = {};
};

// The adapters with the setting applied.
std::vector<NetAdapter> EnumerateNetAdapters();

// "00:11:22:33:44:55" or "00-11-22-33-44-55" into six bytes; false for anything else.
bool ParseMacText(const char* text, BYTE out[6]);
// Applies the setting's value (null: not set) to a list, as EnumerateNetAdapters does.
void ApplyAdapterOverride(std::vector<NetAdapter>& adapters, const char* value);

}  // namespace platform
