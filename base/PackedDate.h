#pragma once
// MTS::_PackedDate: the 16-bit validity value of an item. Bit 15 clear: a number of
// days in bits 0-13. Bit 15 set: a date, year 2000 + bits 9-13, month bits 5-8, day
// bits 0-4. A plain value; any thread.

#include <cstdint>

#include "base/String.h"

namespace MTS {

class _PackedDate {
 public:
  constexpr _PackedDate(std::uint16_t value = 0) : value_(value) {}

  constexpr std::uint16_t GetValue() const { return value_; }
  constexpr bool IsDayCount() const { return (value_ & 0x8000) == 0; }
  constexpr int GetDayCount() const { return value_ & 0x3FFF; }
  // "year-month-day" without leading zeros; bit 15 is not looked at.
  _String ToString() const;

 private:
  std::uint16_t value_;
};

static_assert(sizeof(_PackedDate) == 2, "a packed date is one 16-bit value");

}  // namespace MTS
