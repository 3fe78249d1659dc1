#include "base/HighResClock.h"

#include <type_traits>

#include "platform/kernel/Time.h"

// The instance is a function-local static that is never torn down in any way that
// matters: with a trivial destructor, threads that sample during exit still find it.
static_assert(std::is_trivially_destructible_v<HighResClock>);

namespace {

// seconds x 1000 truncated toward zero into 32 bits. A value outside the 64-bit range
// (a wild offset) gives the processor's "integer indefinite" (INT64_MIN), whose low 32
// bits are 0, instead of undefined behaviour.
std::int32_t ToMilliseconds(double seconds) {
  const double ms = seconds * 1000.0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  const std::int64_t wide = (ms > -kLimit && ms < kLimit) ? static_cast<std::int64_t>(ms) : INT64_MIN;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

}  // namespace

HighResClock& HighResClock::GetInstance() {
  static HighResClock clock;
  return clock;
}

HighResClock::HighResClock()
    : normalMonthStart{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
      leapMonthStart{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335} {
  LARGE_INTEGER frequency;
  counterAvailable_ = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
  frequency_ = counterAvailable_ ? frequency.QuadPart : 0;
  Sample();
}

double HighResClock::ReferencedOffset() const {
  if (const std::atomic<double>* ref = offsetRefAtomic_.load(std::memory_order_acquire))
    return ref->load(std::memory_order_relaxed);
  if (const double* ref = offsetRefPlain_.load(std::memory_order_acquire)) return *ref;
  return 0.0;
}

double HighResClock::Store(double seconds) {
  const double sync = seconds - ReferencedOffset();  // exactly seconds without a reference
  seconds_.store(seconds, std::memory_order_relaxed);
  syncSeconds_.store(sync, std::memory_order_relaxed);
  milliseconds.store(ToMilliseconds(seconds), std::memory_order_relaxed);
  syncMilliseconds.store(ToMilliseconds(sync), std::memory_order_relaxed);
  return sync;
}

double HighResClock::Sample() {
  double sync;
  return Sample(sync);
}

double HighResClock::Sample(double& syncSeconds) {
  syncSeconds = -1.0;
  if (!counterAvailable_) return -1.0;
  LARGE_INTEGER counter;
  if (!QueryPerformanceCounter(&counter)) return -1.0;
  const double seconds = static_cast<double>(counter.QuadPart) / static_cast<double>(frequency_);
  syncSeconds = Store(seconds);
  return seconds;
}

double HighResClock::SetSeconds(double seconds) {
  Store(seconds);
  return seconds;
}

void HighResClock::SetOffsetRef(const std::atomic<double>* ref) {
  offsetRefPlain_.store(nullptr, std::memory_order_release);
  offsetRefAtomic_.store(ref, std::memory_order_release);
}

void HighResClock::SetOffsetRef(const double* ref) {
  offsetRefAtomic_.store(nullptr, std::memory_order_release);
  offsetRefPlain_.store(ref, std::memory_order_release);
}
