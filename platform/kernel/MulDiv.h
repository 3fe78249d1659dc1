#pragma once
// MulDiv: number * numerator / denominator through a 64-bit intermediate, rounded to the
// nearest integer (halves away from zero); -1 when the denominator is 0 or the result does
// not fit in 32 bits, as Windows answers.
//
// Threads: any.

#include <cstdint>

#include "platform/kernel/WinTypes.h"

constexpr int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::uint64_t magnitude = static_cast<std::uint64_t>(product < 0 ? -product : product);
  const std::uint64_t divisor = static_cast<std::uint64_t>(denominator < 0 ? -static_cast<std::int64_t>(denominator)
                                                                           : denominator);
  const std::uint64_t rounded = (magnitude + divisor / 2) / divisor;
  if (rounded > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return -1;
  return negative ? static_cast<int>(-static_cast<std::int64_t>(rounded)) : static_cast<int>(rounded);
}
