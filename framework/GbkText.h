#pragma once
// Searches in GBK text that never match inside a double-byte character: the trail byte
// of a character (0x40-0xFE after a lead byte 0x81-0xFE) may equal "[", "]", "\", "{",
// "}", "|" or "~", which are syntax of the data language and of paths. Positions are
// 1-based (0: not found) and must start on a character boundary.
//
// Threads: any thread (the functions keep no state).

#include "base/String.h"
#include "platform/kernel/Dbcs.h"

namespace VField::gbk {

// The length of the character at p (1 or 2; 1 for a lead byte at the end of the text).
inline int CharLength(const char* p) { return *p == '\0' ? 1 : static_cast<int>(CharNextA(p) - p); }

// The first occurrence of needle at or after start.
int Find(const char* text, int length, const char* needle, int needleLength, int start);
int Find(const MTS::_String& text, const MTS::_String& needle, int start = 1);
int FindChar(const MTS::_String& text, char ch, int start = 1);

// Equality of two names by the system's comparison: ASCII letters fold (unless the
// process-wide case switch is set), double-byte characters compare exactly.
bool EqualNameBytes(const char* a, const char* b, int length);
// The member and name lookups compare one name with many: most differ in length or in
// their first byte (up to the letter case), which is told here without a call.
inline bool EqualNames(const char* a, int aLength, const char* b, int bLength) {
  if (aLength != bLength) return false;
  if (aLength == 0) return true;
  unsigned char x = static_cast<unsigned char>(a[0]);
  unsigned char y = static_cast<unsigned char>(b[0]);
  if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
  if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
  if (x != y) return false;
  // A name is mostly looked up as it is spelt: the same bytes are the same name.
  int i = 1;
  while (i < aLength && a[i] == b[i]) ++i;
  return i == aLength || EqualNameBytes(a, b, aLength);
}

// Removes every single-byte character of set from text (double-byte characters stay).
void RemoveChars(MTS::_String& text, const char* set);

}  // namespace VField::gbk
