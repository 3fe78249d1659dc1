#pragma once
// OpenProcess: a handle to a running process by its id, to wait for its end. A process
// that this program did not start cannot be asked for its exit status on Linux, so the
// handle serves waits (the shell's GetExitCodeProcess and TerminateProcess take the
// handles of the programs CreateProcessA started). The handle is signalled when the
// process ends; the process's own id gives a handle that is never signalled.
//
// Threads: any. Each opened process that still runs has a small watcher thread that ends
// with the process.

#include "platform/kernel/WinError.h"
#include "platform/kernel/WinTypes.h"

inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;

// Null (last error ERROR_INVALID_PARAMETER, 87) when no process has that id.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);

namespace platform {

// A descriptor that refers to the process with that id (close-on-exec); -1 with errno set
// when there is none. It keeps naming that process after its id is reused.
int PidfdOpen(int pid);

}  // namespace platform
