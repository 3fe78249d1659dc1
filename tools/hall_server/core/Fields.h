#pragma once
// Small helpers for filling and comparing the fields of the wire records.
// Threads: any (no state).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/hall_server/core/Scenario.h"

namespace demohall {

// The text, cut to width - 1 bytes, zero-terminated; the rest of the field zero.
inline void PutText(char* field, std::size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

// An adapter text as the log-in carries it: none, or twelve upper-case hexadecimal digits
// and blanks (a short adapter address is padded with blanks in front).
inline bool IsAdapterText(const std::string& text) {
  return text.empty() ||
         (text.size() == 12 && text.find_first_not_of(" 0123456789ABCDEF") == std::string::npos);
}

inline bool SameDigest(const std::uint8_t* bytes, const Digest& digest) {
  return std::memcmp(bytes, digest.data(), digest.size()) == 0;
}

inline Digest DigestOf(const std::uint8_t* bytes) {
  Digest digest;
  std::memcpy(digest.data(), bytes, digest.size());
  return digest;
}

}  // namespace demohall
