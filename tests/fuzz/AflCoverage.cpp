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

#include <cstdint>

namespace {
constexpr std::uintptr_t kMapSize = 1u << 16;  // AFL++'s default map size
thread_local std::uintptr_t previous = 0;
}  // namespace

extern "C" {

extern std::uint8_t* __afl_area_ptr __attribute__((weak));

__attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
  if (&__afl_area_ptr == nullptr) return;
  std::uintptr_t location = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  location = (location ^ (location >> 16)) * 0x45d9f3bu;
  location = (location ^ (location >> 16)) & (kMapSize - 1);
  __afl_area_ptr[location ^ previous]++;
  previous = location >> 1;
}

}  // extern "C"
