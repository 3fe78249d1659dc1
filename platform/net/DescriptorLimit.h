#pragma once
// The process's limit of open descriptors: every socket is one, and a server with
// thousands of connections needs more than the usual soft limit of 1024.
// Threads: any.

namespace platform {

// Raises the soft limit to at least `count` where the hard limit allows; returns the soft
// limit in force afterwards.
unsigned RaiseDescriptorLimit(unsigned count);

}  // namespace platform
