/*
 * Gives window message names their numbers in the registered range. Register folds the name and
 * answers from byName_ when it is known; otherwise it probes byNumber_ for a free number and
 * records the pair in both maps under one lock. Entries are never removed, so a number stays with
 * its name until the process ends.
 */
#include "platform/user/AtomTable.h"

#include <cstdint>

#include "platform/user/Internal.h"

namespace platform::user {

namespace {

constexpr UINT kSlots = kLastRegisteredMessage - kFirstRegisteredMessage + 1;

std::uint32_t Fnv1a(const std::string& text, std::uint32_t seed) {
  std::uint32_t h = seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

AtomTable& AtomTable::Get() {
  static AtomTable* table = new AtomTable;  // never destroyed: used from static initialisers
  return *table;
}

UINT AtomTable::HomeSlot(const std::string& foldedName) {
  return kFirstRegisteredMessage + Fnv1a(foldedName, 2166136261u) % kSlots;
}

UINT AtomTable::Register(const char* name) {
  if (!name || !*name) return 0;
  const std::string key = FoldAscii(name);
  std::lock_guard<std::mutex> guard(lock_);
  if (auto it = byName_.find(key); it != byName_.end()) return it->second;
  const std::uint32_t home = Fnv1a(key, 2166136261u) % kSlots;
  // An odd step visits every slot of the power-of-two range.
  const std::uint32_t step = (Fnv1a(key, 0x5BD1E995u) % kSlots) | 1u;
  // Both factors of i * step are below 16384, so the 32-bit product cannot wrap. Leaving the loop
  // means every number is taken, and the caller gets 0.
  for (std::uint32_t i = 0; i < kSlots; ++i) {
    const UINT number = kFirstRegisteredMessage + static_cast<UINT>((home + i * step) % kSlots);
    if (byNumber_.count(number)) continue;
    byName_[key] = number;
    byNumber_[number] = key;
    return number;
  }
  return 0;
}

}  // namespace platform::user
