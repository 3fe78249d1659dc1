#pragma once
// Threads and thread ids. Thread ids are the system's thread ids (unique across
// processes while the thread lives); the main thread's id equals the process id.

#include <cstdint>

#include "platform/kernel/WinTypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr DWORD STILL_ACTIVE = 259;

// Starts a thread running routine(parameter). The returned handle is signalled when the
// thread ends; close it with CloseHandle (the thread keeps running). Creation flags
// other than 0 are refused. threadId, when not null, receives the new thread's id.
HANDLE CreateThread(void* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    void* parameter, DWORD creationFlags, DWORD* threadId);
// The C runtime's form of CreateThread: the handle as a number, 0 on failure (errno set).
// initFlag must be 0 (a thread cannot start suspended); threadId receives the id.
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*routine)(void* parameter),
                              void* parameter, unsigned initFlag, unsigned* threadId);
// Threads are never killed here: a thread holds locks and objects that killing it would
// leave broken. TerminateThread abandons it instead: the handle is signalled at once and
// GetExitCodeThread answers exitCode from then on; the thread itself runs on, detached,
// and when it returns later nothing changes. Whatever such a thread does after it was
// abandoned (its owner may be gone) must be harmless, like a message posted to a window
// that no longer exists. FALSE for a handle that is no thread's.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetThreadId(HANDLE thread);
void Sleep(DWORD milliseconds);

// The calling thread's last error code. Calls of the platform layer that document it set
// it on failure; the rest leave it alone.
DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform {

class KernelObject;
// The thread object of the calling thread, with one more reference (pair with
// ReleaseObject), when CreateThread started it; null for any other thread.
KernelObject* CurrentThreadObject();

}  // namespace platform
