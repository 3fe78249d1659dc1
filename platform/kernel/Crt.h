#pragma once
// C runtime corners whose Windows behaviour the system relies on, and the system's
// string comparisons.

#include <cstdarg>
#include <cstdint>

namespace crt {

// Decimal conversions as the Windows runtime does them: leading white space, an optional
// sign, digits; out-of-range values saturate (INT_MIN/INT_MAX, LLONG_MIN/LLONG_MAX).
int atoi(const char* text);
long long atoi64(const char* text);
double atof(const char* text);

inline constexpr int kRandMax = 0x7FFF;

// The Windows runtime's generator: seed := seed * 214013 + 2531011, result bits 16-30.
class RandGen {
 public:
  explicit RandGen(unsigned int seed = 1) : seed_(seed) {}
  void Seed(unsigned int seed) { seed_ = seed; }
  int Next() {
    seed_ = seed_ * 214013u + 2531011u;
    return static_cast<int>((seed_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t seed_;
};

// Process-wide rand/srand; like the Windows runtime, each thread has its own seed
// (starting at 1).
int rand();
void srand(unsigned int seed);

// Number of characters the format would print (without the NUL).
int vscprintf(const char* format, va_list args);
int scprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace crt

// The system's comparisons of NUL-terminated GBK texts. lstrcmpiA folds the ASCII letters
// only; the trail byte of a double-byte character is compared as it is, never folded.
// Null texts order before every text. Results are negative, zero or positive.
int lstrcmpA(const char* a, const char* b);
int lstrcmpiA(const char* a, const char* b);
int lstrlenA(const char* text);
