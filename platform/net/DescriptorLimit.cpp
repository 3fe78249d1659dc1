/*
 * Raises the soft descriptor limit when it is below the requested count.
 */
#include "platform/net/DescriptorLimit.h"

#include <sys/resource.h>

#include <algorithm>

namespace platform {

unsigned RaiseDescriptorLimit(unsigned count) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < count) {
    rlimit wanted = limit;
    // Capped because setrlimit rejects a soft limit above the hard one: count 10000, hard 4096
    // gives 4096.
    wanted.rlim_cur = limit.rlim_max == RLIM_INFINITY ? count : std::min<rlim_t>(count, limit.rlim_max);
    // On failure limit keeps the old values, which are then returned.
    if (::setrlimit(RLIMIT_NOFILE, &wanted) == 0) limit = wanted;
  }
  return limit.rlim_cur == RLIM_INFINITY ? ~0u : static_cast<unsigned>(std::min<rlim_t>(limit.rlim_cur, ~0u));
}

}  // namespace platform
