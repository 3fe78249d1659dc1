#include "platform/kernel/Crt.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"

namespace crt {

namespace {

// Leading white space, optional sign, decimal digits; saturates at the given bounds.
template <typename T>
T ParseDecimal(const char* text, T low, T high) {
  if (!text) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Accumulate as a negative number so that the lowest value fits.
  T value = 0;
  bool overflow = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const int digit = *p - '0';
    if (!overflow) {
      if (value < (low + digit) / 10) {
        overflow = true;
      } else {
        value = static_cast<T>(value * 10 - digit);
      }
    }
  }
  if (overflow) return negative ? low : high;
  if (negative) return value;
  return value < -high ? high : static_cast<T>(-value);
}

thread_local RandGen t_rand;

}  // namespace

int atoi(const char* text) { return ParseDecimal<int>(text, INT_MIN, INT_MAX); }

long long atoi64(const char* text) { return ParseDecimal<long long>(text, LLONG_MIN, LLONG_MAX); }

double atof(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

int rand() { return t_rand.Next(); }

void srand(unsigned int seed) { t_rand.Seed(seed); }

int vscprintf(const char* format, va_list args) {
  if (!format) return -1;
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  return n;
}

int scprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vscprintf(format, args);
  va_end(args);
  return n;
}

}  // namespace crt

namespace {

unsigned char Fold(unsigned char b) { return static_cast<unsigned char>(platform::AsciiLower(static_cast<char>(b))); }

// True when byte i of a GBK text is the trail byte of a double-byte character. Looking
// back from i: the first byte outside the lead range (or the text's start) is followed by
// a character start, and within a run of lead-range bytes leads and trails alternate.
bool IsTrailByte(const unsigned char* text, size_t i) {
  size_t run = 0;
  while (run < i && IsDBCSLeadByte(text[i - 1 - run])) ++run;
  return run % 2 == 1;
}

int Compare(const char* a, const char* b, bool foldCase) {
  if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  size_t i = 0;
  for (;;) {
    while (p[i] == q[i] && p[i]) ++i;
    const unsigned char x = p[i];
    const unsigned char y = q[i];
    if (x == y) return 0;  // both ended
    // The texts agree up to i (equal bytes, or ASCII letters that differ only in case,
    // which are single-byte characters), so byte i has the same role in both.
    if (foldCase && !IsTrailByte(p, i)) {
      const unsigned char fx = Fold(x);
      const unsigned char fy = Fold(y);
      if (fx != fy) return fx < fy ? -1 : 1;
      ++i;
      continue;
    }
    return x < y ? -1 : 1;
  }
}

}  // namespace

int lstrcmpA(const char* a, const char* b) { return Compare(a, b, false); }
int lstrcmpiA(const char* a, const char* b) { return Compare(a, b, true); }
int lstrlenA(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }
