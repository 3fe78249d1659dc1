#pragma once
// Performance counter, tick count and local time, with seams for tests.
// Threads: any; the seams may be installed while other threads read the clocks.

#include <cstdint>
#include <functional>

#include "platform/kernel/WinTypes.h"

// The performance counter counts nanoseconds of the monotonic clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds of the monotonic clock (system uptime), truncated to 32 bits.
DWORD GetTickCount();
unsigned long long GetTickCount64();
void GetLocalTime(SYSTEMTIME* time);

namespace platform {

// Nanoseconds of the monotonic clock, or of the test clock while one is installed.
std::int64_t MonotonicNanoseconds();

// Test seams. An empty function restores the real clock. The monotonic override drives
// the performance counter and the tick counts; the local-time override drives GetLocalTime.
void SetMonotonicClockOverride(std::function<std::int64_t()> nanoseconds);
void SetLocalTimeOverride(std::function<SYSTEMTIME()> localTime);
// True while a monotonic override is installed.
bool IsMonotonicClockOverridden();

}  // namespace platform
