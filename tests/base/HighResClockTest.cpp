/*
 * Tests a process-wide clock by replacing the monotonic counter with fixed values and checking the
 * seconds and milliseconds it derives. Each sample stores the local time and a synchronised time,
 * which is the local time minus the value behind an optional offset pointer. Changing the offset
 * has no effect until the next sample. Because the instance is shared, the fixture restores it
 * after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/HighResClock.h"
#include "platform/kernel/Time.h"

namespace {

// Puts the clock back as the first test found it (it is process-wide).
class ClockTest : public ::testing::Test {
 protected:
  // The override and the offset pointer go first, since the final Update reads both. One test
  // leaves the pointer on a local variable that no longer exists by now, so updating before
  // clearing it would read dead memory.
  void TearDown() override {
    platform::SetMonotonicClockOverride(nullptr);
    HighResClock& clock = HighResClock::GetInstance();
    clock.SetOffsetRef(nullptr);
    clock.roundTrip = 1e99;
    clock.offset = 0.0;
    clock.Update();
  }
};

TEST_F(ClockTest, FirstInstanceIsAlreadySampled) {
  HighResClock& clock = HighResClock::GetInstance();
  EXPECT_GT(clock.GetSeconds(), 0.0);
  EXPECT_EQ(clock.GetSyncTime(), clock.GetSeconds());
  EXPECT_EQ(clock.roundTrip, 1e99);
  EXPECT_EQ(clock.offset, 0.0);
  EXPECT_EQ(&clock, &HighResClock::GetInstance());
  // Months count from 0, so index 2 holds the days before March: 31 + 28 = 59, or 60 in a leap
  // year. Index 11 is 366 - 31 = 335.
  EXPECT_EQ(clock.normalMonthStart[2], 59);
  EXPECT_EQ(clock.leapMonthStart[2], 60);
  EXPECT_EQ(clock.leapMonthStart[11], 335);
}

TEST_F(ClockTest, SamplesCounterAndTruncatesMilliseconds) {
  HighResClock& clock = HighResClock::GetInstance();
  // The counter is in nanoseconds. 1.0009 s is 1000.9 ms, which is cut to 1000, not rounded to
  // 1001.
  platform::SetMonotonicClockOverride([] { return std::int64_t{1000900000}; });  // 1.0009 s
  EXPECT_DOUBLE_EQ(clock.Sample(), 1.0009);
  EXPECT_DOUBLE_EQ(clock.GetSeconds(), 1.0009);
  EXPECT_EQ(clock.milliseconds, 1000);
  EXPECT_EQ(clock.syncMilliseconds, 1000);
  EXPECT_EQ(clock.GetSyncTime(), clock.GetSeconds());
}

TEST_F(ClockTest, OffsetReferenceIsReadAtEachSample) {
  HighResClock& clock = HighResClock::GetInstance();
  platform::SetMonotonicClockOverride([] { return std::int64_t{10000900000}; });  // 10.0009 s
  clock.offset = 2.5;
  clock.SetOffsetRef(&clock.offset);
  clock.Update();
  EXPECT_DOUBLE_EQ(clock.GetSyncTime(), 7.5009);
  EXPECT_EQ(clock.syncMilliseconds, 7500);
  // A later change shows at the next sample, not before.
  clock.offset = 12.5;
  EXPECT_DOUBLE_EQ(clock.GetSyncTime(), 7.5009);
  clock.Update();
  // 10.0009 - 12.5 = -2.4991. Cutting toward zero gives -2499 ms, where rounding down would give
  // -2500.
  EXPECT_DOUBLE_EQ(clock.GetSyncTime(), -2.4991);
  EXPECT_EQ(clock.syncMilliseconds, -2499);  // toward zero
  EXPECT_EQ(clock.milliseconds, 10000);

  double plain = 0.25;  // a plain double works as a reference too
  clock.SetOffsetRef(&plain);
  clock.Update();
  EXPECT_DOUBLE_EQ(clock.GetSyncTime(), 9.7509);
  // Stores the given time in place of a counter reading and applies the offset at once: 3.0 - 0.25
  // = 2.75.
  EXPECT_DOUBLE_EQ(clock.SetSeconds(3.0), 3.0);
  EXPECT_DOUBLE_EQ(clock.GetSyncTime(), 2.75);
  EXPECT_EQ(clock.milliseconds, 3000);
  EXPECT_EQ(clock.syncMilliseconds, 2750);

  clock.SetOffsetRef(nullptr);
  clock.Update();
  EXPECT_EQ(clock.GetSyncTime(), clock.GetSeconds());
  // An offset far outside any time gives 0 milliseconds, not undefined behaviour.
  plain = 1e300;
  clock.SetOffsetRef(&plain);
  clock.Update();
  EXPECT_EQ(clock.syncMilliseconds, 0);
}

TEST_F(ClockTest, SamplesFromSeveralThreads) {
  HighResClock& clock = HighResClock::GetInstance();
  clock.SetOffsetRef(&clock.offset);
  std::atomic<bool> stop{false};
  // Changes the offset and round trip while the main thread samples, so both sides use the clock
  // at the same time.
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      clock.offset = i * 0.001;
      clock.roundTrip = 0.01;
    }
  });
  double last = 0.0;
  for (int i = 0; i < 20000; ++i) {
    const double now = clock.Sample();
    // Equal values are allowed because two samples can fall on the same counter reading; going
    // backwards is not.
    EXPECT_GE(now, last);
    last = now;
    (void)clock.GetSyncTime();
  }
  // The writer loops until this is set, so joining first would never return.
  stop = true;
  writer.join();
}

}  // namespace
