/*
 * Steps through GBK bytes from a known boundary, one whole character at a time, with CharLength as
 * the shared step. It returns 0 only at the end of the text, so the loops, which stop there,
 * always advance.
 */
#include "platform/controls/GbkText.h"

#include "platform/kernel/Dbcs.h"

namespace platform::controls {

size_t GbkText::CharLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  return IsDBCSLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// For the bytes C4 E3 41, pos 1 gives 0, because the first step would land on 2.
size_t GbkText::Snap(std::string_view text, size_t pos, size_t from) {
  if (pos >= text.size()) return text.size();
  size_t at = from;
  while (at < pos) {
    const size_t next = at + CharLength(text, at);
    if (next > pos) break;
    at = next;
  }
  return at;
}

size_t GbkText::Next(std::string_view text, size_t pos) { return pos + CharLength(text, pos); }

// last stays one character behind at, so a pos inside a double-byte character gives that
// character's start.
size_t GbkText::Prev(std::string_view text, size_t pos, size_t from) {
  if (pos <= from) return from;
  size_t at = from, last = from;
  while (at < pos) {
    last = at;
    at += CharLength(text, at);
  }
  return last;
}

size_t GbkText::Fit(std::string_view text, size_t maxBytes) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = at + CharLength(text, at);
    if (next > maxBytes) break;
    at = next;
  }
  return at;
}

size_t GbkText::CharCount(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at += CharLength(text, at)) ++count;
  return count;
}

}  // namespace platform::controls
