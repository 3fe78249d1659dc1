#pragma once
// Character boundaries in GBK text: a lead byte (0x81-0xFE) with a byte after it is one
// double-byte character, every other byte a character of its own. Boundaries are found
// by walking from a known boundary (the start of the text or of a line), since a trail
// byte may look like a lead byte. Threads: any (pure functions).

#include <cstddef>
#include <string_view>

namespace platform::controls {

class GbkText {
 public:
  // Bytes of the character at pos (1 or 2; 0 at or past the end).
  static size_t CharLength(std::string_view text, size_t pos);
  // The largest boundary not after pos, walking from the boundary from.
  static size_t Snap(std::string_view text, size_t pos, size_t from = 0);
  static size_t Next(std::string_view text, size_t pos);
  static size_t Prev(std::string_view text, size_t pos, size_t from = 0);
  // The length of the longest prefix of whole characters within maxBytes.
  static size_t Fit(std::string_view text, size_t maxBytes);
  static size_t CharCount(std::string_view text);
};

}  // namespace platform::controls
