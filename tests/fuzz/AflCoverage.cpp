// The edge coverage of the fuzz builds (HALL_FUZZ). Every target is compiled with
// -fsanitize-coverage=trace-pc, which calls __sanitizer_cov_trace_pc at every edge; the
// AFL++ compiler plugins that would write AFL++'s edge map directly do not work with this
// compiler, so the edge map is filled here from those calls, the way AFL++'s own
// instrumentation fills it: the location is a hash of the return address (the edge's
// place in the code; fork server children share the parent's layout), and the edge is the
// location combined with the one before it. AFL++'s runtime (afl-compiler-rt.o) owns the
// map, the fork server and the shared-memory input. Programs of the fuzz build that are
// not fuzz targets (the tools that assemble the installation) link this too, without that
// runtime: the map is then absent and the calls do nothing. This file itself is compiled
// without the coverage flag, or every call would call itself.
//
// The edge before the first one of an input must not be the last one of the input before
// (the persistent loop runs many inputs in one process), or one input gives different
// maps and AFL++ takes the target for unstable. The runtime clears the map before every
// input; one cell of it is kept as a mark that the map is new: the first edge that finds
// it cleared starts a new input for every thread, whose edges then start from nothing.

#include <atomic>
#include <cstdint>

namespace {
constexpr std::uintptr_t kMapSize = 1u << 16;  // AFL++'s default map size
constexpr std::uintptr_t kMark = kMapSize - 1;
std::atomic<std::uint32_t> input{0};
thread_local std::uintptr_t previous = 0;
thread_local std::uint32_t threadInput = 0;
}  // namespace

extern "C" {

extern std::uint8_t* __afl_area_ptr __attribute__((weak));

__attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
  if (&__afl_area_ptr == nullptr) return;
  std::uint8_t* map = __afl_area_ptr;
  if (map[kMark] == 0) {
    map[kMark] = 1;
    input.fetch_add(1, std::memory_order_relaxed);
  }
  const std::uint32_t now = input.load(std::memory_order_relaxed);
  if (threadInput != now) {
    threadInput = now;
    previous = 0;
  }
  std::uintptr_t location = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  location = (location ^ (location >> 16)) * 0x45d9f3bu;
  location = (location ^ (location >> 16)) & (kMapSize - 1);
  std::uintptr_t edge = location ^ previous;
  if (edge == kMark) edge = kMark - 1;
  map[edge]++;
  previous = location >> 1;
}

}  // extern "C"

// What the target did before its first input (a set-up made once per process) is not
// the input's coverage: the map starts again, as the runtime starts it.
extern "C" void HallFuzzForgetCoverage() {
  if (&__afl_area_ptr == nullptr) return;
  for (std::uintptr_t i = 0; i < kMapSize; ++i) __afl_area_ptr[i] = 0;
  __afl_area_ptr[0] = 1;
}
