/*
 * Checks the clock calls with replaceable time sources: a nanosecond function behind the
 * performance counter and tick counts, and a SYSTEMTIME function behind GetLocalTime. An override
 * stays in force until null replaces it, so each test begins with a guard that puts the real
 * clocks back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/Time.h"

namespace {

// Restores the real clocks even when an expectation fails.
struct ClockOverrides {
  ~ClockOverrides() {
    platform::SetMonotonicClockOverride(nullptr);
    platform::SetLocalTimeOverride(nullptr);
  }
};

TEST(Time, CounterAndTickCountsFollowTheMonotonicOverride) {
  ClockOverrides restore;
  LARGE_INTEGER frequency, counter;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  // One count is one nanosecond, so an overridden value comes back from the counter unchanged.
  EXPECT_EQ(frequency.QuadPart, 1000000000);

  // 2^32 + 5 ms and a little: the 32-bit tick count wraps, the 64-bit one does not.
  const std::int64_t ns = ((1LL << 32) + 5) * 1000000 + 999999;
  platform::SetMonotonicClockOverride([ns] { return ns; });
  ASSERT_TRUE(QueryPerformanceCounter(&counter));
  EXPECT_EQ(counter.QuadPart, ns);
  // Milliseconds are rounded down, so the extra 999999 ns don't make a sixth one, and 2^32 + 5
  // wraps to 5.
  EXPECT_EQ(GetTickCount(), 5u);
  EXPECT_EQ(GetTickCount64(), (1ULL << 32) + 5);

  platform::SetMonotonicClockOverride(nullptr);
  LARGE_INTEGER later;
  QueryPerformanceCounter(&counter);
  QueryPerformanceCounter(&later);
  EXPECT_GE(later.QuadPart, counter.QuadPart);
  EXPECT_NE(counter.QuadPart, ns);  // the real clock again
}

TEST(Time, LocalTimeOverrideAndRealLocalTime) {
  ClockOverrides restore;
  SYSTEMTIME real{};
  GetLocalTime(&real);
  EXPECT_GE(real.wYear, 2024);
  EXPECT_TRUE(real.wMonth >= 1 && real.wMonth <= 12);
  EXPECT_LE(real.wDayOfWeek, 6);
  EXPECT_LE(real.wMilliseconds, 999);

  // The third field is the day of the week (4, Thursday) and the fourth the day of the month.
  const SYSTEMTIME fixed{2011, 3, 4, 3, 23, 59, 58, 7};
  platform::SetLocalTimeOverride([fixed] { return fixed; });
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2011);
  EXPECT_EQ(now.wDay, 3);
  EXPECT_EQ(now.wMilliseconds, 7);
}

TEST(Time, OverridesInstallWhileOtherThreadsRead) {
  ClockOverrides restore;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    // No values are checked: the test is that replacing a function while it is being called
    // neither crashes nor races.
    while (!stop) {
      (void)GetTickCount64();
      SYSTEMTIME t;
      GetLocalTime(&t);
    }
  });
  for (int i = 0; i < 500; ++i) {
    platform::SetMonotonicClockOverride([i] { return std::int64_t{i} * 1000000; });
    platform::SetLocalTimeOverride([] { return SYSTEMTIME{2012, 1, 0, 1, 0, 0, 0, 0}; });
    platform::SetMonotonicClockOverride(nullptr);
    platform::SetLocalTimeOverride(nullptr);
  }
  // Must come before the join, or the reader would loop forever.
  stop = true;
  reader.join();
}

}  // namespace
