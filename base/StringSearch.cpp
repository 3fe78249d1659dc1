// Search, slicing, delimiters, replacing and number conversions of MTS::_String.

#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "base/String.h"
#include "platform/kernel/Crt.h"
#include "platform/kernel/Dbcs.h"

namespace MTS {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Zero counts as a digit and -1 means none, so callers must tell 0 from negative results.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// True when the text is a 0x number: blanks skipped, zeros, one x, then a digit.
bool IsHexNumber(const char* p) {
  bool zeroSeen = false;
  bool xSeen = false;
  for (;; ++p) {
    const char c = *p;
    if (c == ' ') continue;
    // A zero before the x only makes the prefix possible; one after it settles the answer. "0x0"
    // is accepted here, while "00" runs on to the NUL and is rejected.
    if (c == '0') {
      if (xSeen) return true;  // the first digit after the x
      zeroSeen = true;
      continue;
    }
    if (c == 'x' || c == 'X') {
      if (!zeroSeen || xSeen) return false;
      xSeen = true;
      continue;
    }
    // '0' was handled above, so a result above 0 covers every other hex digit. "12" stops here
    // with no x seen and counts as decimal.
    if (HexDigit(c) > 0) return xSeen;
    return false;  // any other byte, the NUL included
  }
}

// The value of a text that IsHexNumber accepted: at most eight digits after the x.
std::uint32_t HexValue(const char* p) {
  bool xSeen = false;
  int digits = 0;
  std::uint32_t value = 0;
  for (; *p; ++p) {
    const char c = *p;
    if (c == ' ') continue;
    if (!xSeen) {
      if (c == '0') continue;
      if (c == 'x' || c == 'X') {
        xSeen = true;
        continue;
      }
      return 0;
    }
    // IsHexNumber stops at the first digit after the x, so a second x can still turn up here:
    // "0x1x" gives 0, whereas "0x1G" ends at the G and gives 1.
    if (c == 'x' || c == 'X') return 0;
    const int d = HexDigit(c);
    if (d < 0) break;
    value = (value << 4) | static_cast<std::uint32_t>(d);
    // Eight digits fill the 32 bits. Zeros after the x count too, so "0x000000012" stops before
    // the 2 and gives 1.
    if (++digits == 8) break;
  }
  return value;
}

}  // namespace

// ---- search ----------------------------------------------------------------------------

int _String::Find(const _String& other) const { return FindFrom(1, other); }

int _String::FindFrom(int start, const _String& other) const {
  if (start <= 0) start = 1;
  // Position length + 1 is still allowed: an empty pattern is found there, as it is at any valid
  // start. Callers that loop must therefore step forward themselves.
  if (start > GetLength() + 1) return 0;
  const std::string_view text(GetString(), GetLength());
  const std::size_t at =
      text.find(std::string_view(other.GetString(), other.GetLength()), start - 1);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool _String::Contains(const char* text) const {
  if (!text) return false;
  return std::string_view(GetString(), GetLength()).find(text) != std::string_view::npos;
}

// ---- new strings -----------------------------------------------------------------------

_String _String::SubString(int start, int count) const {
  // 64-bit arithmetic keeps from + n - 1 from overflowing when a caller passes a huge count to
  // mean "the rest".
  const long long length = GetLength();
  long long from = start <= 0 ? 1 : start;
  long long n = count;
  // Cuts the count to what is left: start 4, count 10 on "abcde" gives n = 2, "de". A start of 0
  // or below moves to 1 without shortening the count.
  if (from + n - 1 > length) n = length - from + 1;
  if (n <= 0 || from > length + 1) return _String();
  return _String(GetString() + (from - 1), static_cast<int>(n));
}

// Drops everything before start, then strips both ends of the remainder: Trim(3) on "ab  c " gives
// "c".
_String _String::Trim(int start) const {
  const int length = GetLength();
  const int begin = (start <= 0 ? 1 : start) - 1;
  if (begin >= length) return _String();
  return Trimmed(GetString() + begin, GetString() + length);
}

_String _String::Trimmed(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  if (end == begin) return _String();
  return _String(begin, static_cast<int>(end - begin));
}

_String _String::ToLower() const {
  // Built from pointer and length, because a plain copy would share the block and the writes
  // through GetString below would change every string holding it.
  _String copy(GetString(), GetLength());
  char* p = copy.GetString();
  const int length = copy.GetLength();
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    // A trail byte can have the value of an ASCII capital, so folding it would turn the character
    // into another one. A lead byte at the very end has no trail byte to skip and stays unchanged.
    if (IsDBCSLeadByte(c) && i + 1 < length) {
      ++i;  // the trail byte of a GBK character is never folded
    } else if (c >= 'A' && c <= 'Z') {
      p[i] = static_cast<char>(c + ('a' - 'A'));
    }
  }
  return copy;
}

namespace {

// An occurrence whose preceding byte is a backslash is passed over; one right at the
// position where the search began is accepted as it is.
int FindUnescaped(const _String& text, int from, const _String& what) {
  if (from <= 0) from = 1;
  int at = text.FindFrom(from, what);
  // The test at > from comes first and keeps the index at - 2 from reaching before the search
  // start. In a\"b" a search for the quote from 1 meets position 3, skips it and returns 5.
  while (at > from && text.GetString()[at - 2] == '\\') {
    at = text.FindFrom(at + what.GetLength(), what);
  }
  return at;
}

// An empty begin starts the piece at start, and an empty or missing end lets it run to the end of
// the text; only a missing begin gives an empty result. The emptiness tests also keep
// FindUnescaped from looping on a pattern of no length.
_String Between(const _String& text, const _String& begin, const _String& end, int start,
                bool escaped) {
  if (start <= 0) start = 1;
  auto find = [&](int from, const _String& what) {
    return escaped ? FindUnescaped(text, from, what) : text.FindFrom(from, what);
  };
  int pieceStart = start;
  if (!begin.IsEmpty()) {
    const int at = find(start, begin);
    if (at == 0) return _String();
    pieceStart = at + begin.GetLength();
  }
  int pieceEnd = text.GetLength() + 1;
  if (!end.IsEmpty()) {
    const int at = find(pieceStart, end);
    if (at != 0) pieceEnd = at;
  }
  return text.SubString(pieceStart, pieceEnd - pieceStart);
}

}  // namespace

_String _String::GetBetween(const _String& begin, const _String& end, int start) const {
  return Between(*this, begin, end, start, false);
}

_String _String::GetBetweenEscaped(const _String& begin, const _String& end, int start) const {
  return Between(*this, begin, end, start, true);
}

_String _String::GetBetweenNested(const _String& begin, const _String& end, int start) const {
  // Identical delimiters cannot show nesting, so the first end after begin closes the piece.
  if (begin == end) return GetBetween(begin, end, start);
  if (start <= 0) start = 1;
  const int first = FindFrom(start, begin);
  if (first == 0) return _String();
  const int pieceStart = first + begin.GetLength();
  // Empty delimiters would be found at every position without advancing.
  const int beginStep = begin.GetLength() > 0 ? begin.GetLength() : 1;
  const int endStep = end.GetLength() > 0 ? end.GetLength() : 1;
  int depth = 1;  // the first begin
  int nextBegin = FindFrom(pieceStart, begin);
  for (int at = FindFrom(pieceStart, end); at != 0; at = FindFrom(at + endStep, end)) {
    // Counts the begins lying before this end; nextBegin only moves forward, so each is counted
    // once. In "(a(b)c)" the end at 5 finds depth 2 and lowers it to 1, and the end at 7 then
    // yields "a(b)c".
    while (nextBegin != 0 && nextBegin < at) {
      ++depth;
      nextBegin = FindFrom(nextBegin + beginStep, begin);
    }
    if (depth == 1) return SubString(pieceStart, at - pieceStart);
    --depth;
  }
  // Unlike GetBetween, an unclosed begin gives an empty string, not the rest of the text.
  return _String();
}

_String _String::ReplaceBetween(const _String& begin, const _String& end, const _String& text,
                                int start) const {
  if (start <= 0) start = 1;
  int at = start;
  if (!begin.IsEmpty()) {
    at = FindFrom(start, begin);
    if (at == 0) return *this;
  }
  // Both delimiters go along with the text between them: "x[a]y" with "Z" becomes "xZy". The
  // result begins at start, and without a found end nothing after begin is kept.
  _String result = SubString(start, at - start) + text;
  if (!end.IsEmpty()) {
    const int close = FindFrom(at + begin.GetLength(), end);
    if (close != 0) {
      const int rest = close + end.GetLength();
      result += SubString(rest, GetLength() - rest + 1);
    }
  }
  return result;
}

// ---- in-place changes ------------------------------------------------------------------

char* ReplaceAllText(const char* text, const char* from, const char* to, int* length,
                     int fromLength, int toLength) {
  if (!text || !from || !length) return nullptr;
  if (!to) to = "";
  const std::size_t n = *length < 0 ? std::strlen(text) : static_cast<std::size_t>(*length);
  const std::size_t fl = fromLength < 0 ? std::strlen(from) : static_cast<std::size_t>(fromLength);
  const std::size_t tl = toLength < 0 ? std::strlen(to) : static_cast<std::size_t>(toLength);
  // An empty pattern matches everywhere without advancing, so the counting loop below would never
  // finish.
  if (fl == 0) return nullptr;
  const std::string_view source(text, n);
  const std::string_view pattern(from, fl);
  std::size_t at = source.find(pattern);
  if (at == std::string_view::npos) return nullptr;

  // Non-overlapping occurrences, left to right, each search going on after the last one.
  std::size_t count = 0;
  // This first pass only counts, so the buffer can be allocated once at its final size. For
  // "a.b.c" with "." replaced by "--": 5 + 2 * (2 - 1) = 7 bytes, capacity 8.
  for (std::size_t p = at; p != std::string_view::npos; p = source.find(pattern, p + fl)) ++count;
  const long long newLength = static_cast<long long>(n) +
                              static_cast<long long>(count) * (static_cast<long long>(tl) -
                                                               static_cast<long long>(fl));
  const long long capacity = (newLength > static_cast<long long>(n) ? newLength : n) + 1;
  if (capacity > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();

  char* out = _StringData::AllocChars(static_cast<std::int32_t>(capacity));
  std::size_t read = 0;
  std::size_t write = 0;
  // The search runs over the source, never the output, so a replacement that contains the pattern
  // is not replaced again.
  for (; at != std::string_view::npos; at = source.find(pattern, read)) {
    std::memcpy(out + write, text + read, at - read);
    write += at - read;
    std::memcpy(out + write, to, tl);
    write += tl;
    read = at + fl;
  }
  std::memcpy(out + write, text + read, n - read);
  write += n - read;
  out[write] = '\0';
  *length = static_cast<int>(write);
  return out;
}

void _String::Replace(const _String& from, const _String& to) {
  const int oldLength = GetLength();
  int length = oldLength;
  char* replaced = ReplaceAllText(GetString(), from.GetString(), to.GetString(), &length,
                                  from.GetLength(), to.GetLength());
  if (!replaced) return;
  // Must match the size ReplaceAllText allocated, since the block records it as its capacity.
  const int capacity = (length > oldLength ? length : oldLength) + 1;
  // The old block is only read, so other strings sharing it keep their text; it is released once
  // the new one is in place.
  _StringData* old = data_;
  data_ = _StringData::Adopt(replaced, capacity, length);
  Release(old);
}

void _String::RemoveChars(const _String& set) {
  bool remove[256] = {};
  if (set.IsEmpty()) {
    remove[static_cast<unsigned char>(' ')] = true;
    remove[static_cast<unsigned char>('\t')] = true;
  } else {
    // The cast to unsigned char keeps bytes of 0x80 and above from becoming negative indexes. The
    // table is complete before any text moves, so set may be this same string.
    for (int i = 0; i < set.GetLength(); ++i) remove[static_cast<unsigned char>(set.GetString()[i])] = true;
  }
  Reserve(GetCapacity());
  // Fetched after Reserve, which may give the string another block.
  char* text = GetString();
  const int length = GetLength();
  int write = 0;
  // Compacts in place: write never passes read, so no byte is overwritten before it has been read.
  for (int read = 0; read < length; ++read) {
    if (remove[static_cast<unsigned char>(text[read])]) continue;
    if (write != read) text[write] = text[read];
    ++write;
  }
  if (write != length) {
    text[write] = '\0';
    data_->length = write;
  }
}

// ---- conversions -----------------------------------------------------------------------

int _String::ToInt() const {
  // Hex must be tried first, since a decimal parse would stop at the x. "0xFFFFFFFF" becomes -1
  // through the cast.
  if (IsHexNumber(GetString())) return static_cast<int>(HexValue(GetString()));
  return crt::atoi(GetString());
}

// The value is not narrowed to a byte: "300" gives 300.
int _String::ToByte() const { return ToInt(); }

unsigned int _String::ToUInt() const {
  if (IsHexNumber(GetString())) return HexValue(GetString());
  // Parsed as 64 bits so that decimals above the int range, such as 3000000000, survive; the cast
  // keeps the low 32 bits.
  return static_cast<unsigned int>(crt::atoi64(GetString()));
}

// There is no hex branch here, unlike in ToInt and ToUInt.
long long _String::ToInt64() const { return crt::atoi64(GetString()); }

float _String::ToFloat() const { return static_cast<float>(crt::atof(GetString())); }

bool _String::ToBool() const {
  if (IsHexNumber(GetString())) return HexValue(GetString()) != 0;
  if (Trim(1) == "True") return true;
  return crt::atoi(GetString()) != 0;
}

void AssignWord(std::uint16_t& dest, const _String& text) {
  // Keeps the low 16 bits: 65537 is stored as 1, -1 as 65535.
  dest = static_cast<std::uint16_t>(text.ToInt());
}

char* StrCopyN(char* buf, const char* text, int n) {
  if (!buf || !text) return nullptr;
  if (buf == text) return buf;
  // No bound applies here: buf must have room for the whole text and its NUL.
  if (n == -1) return std::strcpy(buf, text);
  if (n <= 0) return buf;
  // strncpy stops reading at the source's NUL and zero-fills the rest.
  std::strncpy(buf, text, static_cast<std::size_t>(n) - 1);
  // strncpy writes no NUL when the text fills the n - 1 bytes: "abcdef" with n = 4 needs this line
  // to become "abc".
  buf[n - 1] = '\0';
  return buf;
}

}  // namespace MTS
