// The edge coverage of the fuzz builds (HALL_FUZZ). Every target is compiled with
// -fsanitize-coverage=trace-pc, which calls __sanitizer_cov_trace_pc at every edge; the
// AFL++ compiler plugins that would write AFL++'s edge map directly do not work with this
// compiler, so the edge map is filled here from those calls, the way AFL++'s own
// instrumentation fills it: the location is a hash of the return address's offset in the
// program (the edge's place in the code, the same in every process whatever the address
// the program was loaded at, so that maps of separate runs compare), and the edge is the
// location combined with the one before it. AFL++'s runtime (afl-compiler-rt.o) owns the
// map, the fork server and the shared-memory input. Programs of the fuzz build that are
// not fuzz targets (the tools that assemble the installation) link this too, without that
// runtime: the map is then absent and the calls do nothing. This file itself is compiled
// without the coverage flag, or every call would call itself.
//
// The edge before the first one of an input must not be the last one of the input before
// (the persistent loop runs many inputs in one process), or one input gives different
// maps and AFL++ takes the target for unstable. The fuzz targets are linked with
// --wrap=__afl_persistent_loop: the driver's call that waits for the next input (the map
// is cleared by then) starts a new input for every thread, whose edges then start from
// nothing. The call is taken once per edge, so it does no more than that: one counter
// compared, one cell counted.

#include <atomic>
#include <cstdint>

namespace {
constexpr std::uintptr_t kMapSize = 1u << 16;  // AFL++'s default map size
std::atomic<std::uint32_t> input{0};
// A thread's last location and the input it belongs to.
struct ThreadEdge {
  std::uint32_t input = 0;
  std::uintptr_t previous = 0;
};
thread_local ThreadEdge last;
}  // namespace

extern "C" {

extern std::uint8_t* __afl_area_ptr __attribute__((weak));
extern const char __executable_start[];  // the linker's: where the program is loaded
int __real___afl_persistent_loop(unsigned int) __attribute__((weak));

// The driver's loop: every call that returns hands over a new input.
int __wrap___afl_persistent_loop(unsigned int count) {
  const int more = __real___afl_persistent_loop(count);
  input.fetch_add(1, std::memory_order_relaxed);
  return more;
}

__attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
  if (&__afl_area_ptr == nullptr) return;
  ThreadEdge& edge = last;
  const std::uint32_t now = input.load(std::memory_order_relaxed);
  if (edge.input != now) {
    edge.input = now;
    edge.previous = 0;
  }
  std::uintptr_t location = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) -
                            reinterpret_cast<std::uintptr_t>(__executable_start);
  location = (location ^ (location >> 16)) * 0x45d9f3bu;
  location = (location ^ (location >> 16)) & (kMapSize - 1);
  __afl_area_ptr[location ^ edge.previous]++;
  edge.previous = location >> 1;
}

}  // extern "C"

// What the target did before its first input (a set-up made once per process) is not
// the input's coverage: the map starts again, as the runtime starts it, and so does every
// thread's last location.
extern "C" void HallFuzzForgetCoverage() {
  if (&__afl_area_ptr == nullptr) return;
  for (std::uintptr_t i = 0; i < kMapSize; ++i) __afl_area_ptr[i] = 0;
  __afl_area_ptr[0] = 1;
  input.fetch_add(1, std::memory_order_relaxed);
}
