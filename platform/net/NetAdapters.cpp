/*
 * Walks the getifaddrs chain, keeps one record per usable interface, sorts the records by index,
 * then lets the environment value overwrite the first address. The override must run after the
 * sort, since it changes whatever stands at position 0. The parser hands out its six bytes only
 * once the whole text has passed, so a malformed or absent value leaves the list as it was.
 */
#include "platform/net/NetAdapters.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Gives 0 to 15, or -1 for any other character; 'b' gives 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseMacText(const char* text, BYTE out[6]) {
  // Six digit pairs and five separators make 17. The exact length also keeps p[2] within the text
  // for every i.
  if (!text || std::strlen(text) != 17) return false;
  BYTE bytes[6];
  for (int i = 0; i < 6; ++i) {
    const char* p = text + i * 3;
    const int high = HexDigit(p[0]);
    const int low = HexDigit(p[1]);
    if (high < 0 || low < 0) return false;
    if (i < 5 && p[2] != ':' && p[2] != '-') return false;
    bytes[i] = static_cast<BYTE>(high * 16 + low);
  }
  std::memcpy(out, bytes, sizeof bytes);
  return true;
}

void ApplyAdapterOverride(std::vector<NetAdapter>& adapters, const char* value) {
  BYTE address[6];
  if (!ParseMacText(value, address)) return;
  if (adapters.empty()) adapters.emplace_back();
  std::memcpy(adapters[0].address, address, sizeof address);
}

std::vector<NetAdapter> EnumerateNetAdapters() {
  std::vector<NetAdapter> adapters;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
      if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
      if (entry->ifa_flags & IFF_LOOPBACK) continue;
      const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
      if (link->sll_halen != 6) continue;
      static constexpr BYTE kZero[6] = {};
      if (std::memcmp(link->sll_addr, kZero, 6) == 0) continue;
      const DWORD index = static_cast<DWORD>(link->sll_ifindex);
      // The first entry of an index wins; a second address on the same interface adds no adapter.
      const bool seen = std::any_of(adapters.begin(), adapters.end(),
                                    [index](const NetAdapter& a) { return a.index == index; });
      if (seen) continue;
      NetAdapter adapter;
      adapter.index = index;
      std::memcpy(adapter.address, link->sll_addr, 6);
      adapters.push_back(adapter);
    }
    ::freeifaddrs(list);
  }
  std::sort(adapters.begin(), adapters.end(),
            [](const NetAdapter& a, const NetAdapter& b) { return a.index < b.index; });
  ApplyAdapterOverride(adapters, std::getenv(kAdapterMacVariable));
  return adapters;
}

}  // namespace platform
