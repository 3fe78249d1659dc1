#include <gtest/gtest.h>

#include "platform/kernel/MulDiv.h"

namespace {

TEST(MulDiv, RoundsToNearestAndRefusesWhatDoesNotFit) {
  struct Case {
    int number, numerator, denominator, result;
  } cases[] = {
      {12, 96, 72, 16},          // a 12-point font at 96 dpi
      {9, 96, 72, 12},
      {10, 96, 72, 13},          // 13.33
      {11, 96, 72, 15},          // 14.67
      {-12, 96, 72, -16},
      {5, 1, 2, 3},              // halves away from zero
      {-5, 1, 2, -3},
      {7, 3, 0, -1},             // no denominator
      {0x40000000, 4, 1, -1},    // beyond 32 bits
      {0x40000000, 4, 2, -1},    // 2^31 does not fit either
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result) << c.number << " " << c.numerator << " " << c.denominator;
  EXPECT_EQ(MulDiv(-0x40000000, 2, 1), static_cast<int>(0x80000000u));
}

}  // namespace
