#include "platform/kernel/Time.h"

#include <time.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// The test seams. Installing is rare and reading is hot, so a flag tells the readers
// whether they need the lock at all. The overrides are called outside the lock (an
// override may itself read the real clock or install another one).
struct Overrides {
  std::mutex lock;
  std::atomic<bool> monotonicSet{false};
  std::atomic<bool> localSet{false};
  std::shared_ptr<const std::function<std::int64_t()>> monotonic;
  std::shared_ptr<const std::function<SYSTEMTIME()>> local;
};

Overrides& State() {
  // Never destroyed: timer threads may read the clock while statics are torn down.
  static Overrides* state = new Overrides;
  return *state;
}

std::int64_t RealMonotonic() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

SYSTEMTIME RealLocalTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm parts{};
  localtime_r(&ts.tv_sec, &parts);
  SYSTEMTIME out;
  out.wYear = static_cast<WORD>(parts.tm_year + 1900);
  out.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  out.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  out.wDay = static_cast<WORD>(parts.tm_mday);
  out.wHour = static_cast<WORD>(parts.tm_hour);
  out.wMinute = static_cast<WORD>(parts.tm_min);
  // A leap second reads as the last second of its minute.
  out.wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  out.wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
  return out;
}

}  // namespace

namespace platform {

std::int64_t MonotonicNanoseconds() {
  Overrides& state = State();
  if (!state.monotonicSet.load(std::memory_order_acquire)) return RealMonotonic();
  std::shared_ptr<const std::function<std::int64_t()>> clock;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    clock = state.monotonic;
  }
  return clock ? (*clock)() : RealMonotonic();
}

void SetMonotonicClockOverride(std::function<std::int64_t()> nanoseconds) {
  Overrides& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (nanoseconds) {
    state.monotonic = std::make_shared<const std::function<std::int64_t()>>(std::move(nanoseconds));
    state.monotonicSet.store(true, std::memory_order_release);
  } else {
    state.monotonic.reset();
    state.monotonicSet.store(false, std::memory_order_release);
  }
}

bool IsMonotonicClockOverridden() { return State().monotonicSet.load(std::memory_order_acquire); }

void SetLocalTimeOverride(std::function<SYSTEMTIME()> localTime) {
  Overrides& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (localTime) {
    state.local = std::make_shared<const std::function<SYSTEMTIME()>>(std::move(localTime));
    state.localSet.store(true, std::memory_order_release);
  } else {
    state.local.reset();
    state.localSet.store(false, std::memory_order_release);
  }
}

}  // namespace platform

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter) return FALSE;
  counter->QuadPart = platform::MonotonicNanoseconds();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000000;
  return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

unsigned long long GetTickCount64() {
  const std::int64_t ns = platform::MonotonicNanoseconds();
  return ns < 0 ? 0 : static_cast<unsigned long long>(ns / 1000000);
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  Overrides& state = State();
  if (state.localSet.load(std::memory_order_acquire)) {
    std::shared_ptr<const std::function<SYSTEMTIME()>> clock;
    {
      std::lock_guard<std::mutex> guard(state.lock);
      clock = state.local;
    }
    if (clock) {
      *time = (*clock)();
      return;
    }
  }
  *time = RealLocalTime();
}
