#pragma once
// Character boundaries of the system's double-byte text (GBK, code page 936), with the
// Windows names. A lead byte (0x81-0xFE) followed by another byte is one character; every
// other byte is a character of its own. A trail byte may itself look like a lead byte, so
// boundaries are found by walking from a known one (the start of the text).
//
// Threads: any (the functions keep no state).

#include "platform/kernel/WinTypes.h"

// True when the byte starts a double-byte character.
constexpr BOOL IsDBCSLeadByte(BYTE testChar) { return testChar >= 0x81 && testChar <= 0xFE; }

// The character after the one at text; text itself at the terminating NUL. A lead byte
// right before the NUL counts as a character of one byte.
inline LPSTR CharNextA(LPCSTR text) {
  if (!text || *text == '\0') return const_cast<LPSTR>(text);
  const bool pair = IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1] != '\0';
  return const_cast<LPSTR>(text + (pair ? 2 : 1));
}

// The character before current, walking from start; start when current is at or before it.
// A NUL between them ends the walk: nothing after it is a character of the text.
inline LPSTR CharPrevA(LPCSTR start, LPCSTR current) {
  if (!start || !current || current <= start) return const_cast<LPSTR>(start);
  LPCSTR at = start;
  for (;;) {
    LPCSTR next = CharNextA(at);
    if (next >= current || next == at) return const_cast<LPSTR>(at);
    at = next;
  }
}
