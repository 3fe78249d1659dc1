/*
 * Finds, compares and filters GBK text by stepping over whole characters, so that a trail byte is
 * never taken for an ASCII character. Both string forms of Find end in the pointer form, which
 * uses a plain byte search where that is exact. EqualNameBytes is the slower step behind
 * EqualNames, which has already matched the lengths.
 */
#include "framework/GbkText.h"

#include <cstring>

namespace VField::gbk {

int Find(const char* text, int length, const char* needle, int needleLength, int start) {
  if (needleLength <= 0 || start < 1) return 0;
  if (static_cast<unsigned char>(needle[0]) < 0x40) {
    // Such a byte is never part of a double-byte character: a byte search is exact.
    const char* end = text + length;
    for (const char* from = text + start - 1; from + needleLength <= end;) {
      const void* hit = std::memchr(from, needle[0], static_cast<std::size_t>(end - from));
      if (!hit) return 0;
      const char* at = static_cast<const char*>(hit);
      // Later hits lie further right still, so none of them could fit either.
      if (at + needleLength > end) return 0;
      if (std::memcmp(at, needle, static_cast<std::size_t>(needleLength)) == 0) return static_cast<int>(at - text) + 1;
      from = at + 1;
    }
    return 0;
  }
  // A first byte that is nowhere in the text as a byte is nowhere as a character either.
  if (start > length || !std::memchr(text + start - 1, needle[0], static_cast<std::size_t>(length - start + 1))) return 0;
  // Searching the bytes 81 5B 5B for "[" (5B) steps from index 0 to 2 and answers 3; the trail
  // byte at index 1 is never tested.
  for (int i = start - 1; i + needleLength <= length;) {
    if (text[i] == needle[0] && std::memcmp(text + i, needle, static_cast<std::size_t>(needleLength)) == 0) {
      return i + 1;
    }
    i += CharLength(text + i);
  }
  return 0;
}

int Find(const MTS::_String& text, const MTS::_String& needle, int start) {
  return Find(text.GetString(), text.GetLength(), needle.GetString(), needle.GetLength(), start);
}

int FindChar(const MTS::_String& text, char ch, int start) {
  return Find(text.GetString(), text.GetLength(), &ch, 1, start);
}

bool EqualNameBytes(const char* a, const char* b, int length) {
  if (MTS::g_StringCaseSensitive) return std::memcmp(a, b, static_cast<std::size_t>(length)) == 0;
  for (int i = 0; i < length;) {
    // A trail byte may lie in the range of the ASCII letters, so folding it would make different
    // characters equal. A lead byte at the very end has no partner and is compared alone.
    if (IsDBCSLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < length) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
      continue;
    }
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    ++i;
  }
  return true;
}

void RemoveChars(MTS::_String& text, const char* set) {
  const int length = text.GetLength();
  const char* chars = text.GetString();
  bool any = false;
  for (int i = 0; i < length && !any; i += CharLength(chars + i)) {
    // strchr also finds the terminator of set, so a zero byte must be excluded or it would count
    // as a member.
    any = CharLength(chars + i) == 1 && chars[i] != '\0' && std::strchr(set, chars[i]) != nullptr;
  }
  // Text with nothing to remove is left untouched, without a copy.
  if (!any) return;
  MTS::_String kept;
  kept.Reserve(length + 1);
  char* out = kept.GetString();
  int n = 0;
  for (int i = 0; i < length;) {
    const int size = CharLength(chars + i);
    if (size == 2 || chars[i] == '\0' || std::strchr(set, chars[i]) == nullptr) {
      std::memcpy(out + n, chars + i, static_cast<std::size_t>(size));
      n += size;
    }
    i += size;
  }
  out[n] = '\0';
  // The bytes were written straight into the buffer, so the length must be set by hand: "a[b"
  // without "[" leaves "ab" and n = 2. n never exceeds length, so the reserved room also holds the
  // terminator.
  kept.GetData()->length = n;
  text = kept;
}

}  // namespace VField::gbk
